/*
 * Drives a libstrophe XMPP connection from a polling loop and turns what arrives into lobby state.
 * The first Step creates the context and connection; each later step runs libstrophe's event loop,
 * whose callbacks come back into the client through Connection's static handlers, which cast the
 * user-data pointer back to LobbyClient. After login, Connected asks the server for its disco
 * items and external services. Answer then asks each item's disco info until one holds chat rooms,
 * and joins the room for this protocol by sending presence. Presence keeps the players list and
 * revision, Message queues meeting messages, and Fail or Leave end the state machine.
 */
#include "lobby/lobby_client.h"

#include <strophe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The same namespace strings appear in lobby_stanzas.cpp; a query sent here must match the
// namespace its decoder looks for there.
constexpr const char* kDiscoItems = "http://jabber.org/protocol/disco#items";
constexpr const char* kDiscoInfo = "http://jabber.org/protocol/disco#info";
constexpr const char* kExtDisco = "urn:xmpp:extdisco:2";
constexpr const char* kMucOwner = "http://jabber.org/protocol/muc#owner";
constexpr const char* kPing = "urn:xmpp:ping";

// libstrophe calls back a certificate it refuses without the client's
// pointer; it only calls back from inside a step, so the step says where the
// reason goes.
thread_local std::string* refusal = nullptr;

// Returning 0 tells libstrophe to reject the certificate. The reason goes into whatever string
// Step pointed `refusal` at, so outside a step it is dropped. It is copied at most 200 bytes, and
// an empty or missing reason gets a fixed text.
int CertificateRefused(const xmpp_tlscert_t*, const char* const why) {
    if (refusal) *refusal = why && *why ? std::string(why, strnlen(why, 200)) : "certificate not trusted";
    return 0;
}

// Builds an iq of `type` with `id`, addressed to `to`, holding one empty child element `name` in
// `ns`. The child is added without cloning, so the iq owns it; the caller passes the iq to
// Connection::Send, which releases it.
xmpp_stanza_t* Query(xmpp_ctx_t* ctx, const char* type, const char* id, const std::string& to, const char* name,
                     const char* ns) {
    xmpp_stanza_t* iq = xmpp_iq_new(ctx, type, id);
    xmpp_stanza_set_to(iq, to.c_str());
    xmpp_stanza_t* query = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(query, name);
    xmpp_stanza_set_ns(query, ns);
    xmpp_stanza_add_child_ex(iq, query, 0);
    return iq;
}

}  // namespace

// Owns libstrophe's context and connection: created by the first Step, freed only in the
// destructor.
struct LobbyClient::Connection {
    xmpp_ctx_t* ctx = nullptr;
    xmpp_conn_t* conn = nullptr;

    // Sends, then drops our reference, so a stanza must not be used after Send.
    void Send(xmpp_stanza_t* s) {
        xmpp_send(conn, s);
        xmpp_stanza_release(s);
    }

    // A connect means login succeeded. Both a disconnect and a failure go to Disconnected, which
    // works out the kind of failure; a stream error of not-authorized is passed along as its
    // second argument.
    static void OnConnection(xmpp_conn_t*, xmpp_conn_event_t event, int error, xmpp_stream_error_t* stream,
                             void* client) {
        auto* c = static_cast<LobbyClient*>(client);
        if (event == XMPP_CONN_CONNECT)
            c->Connected();
        else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL)
            c->Disconnected(error, stream && stream->type == XMPP_SE_NOT_AUTHORIZED);
    }
    // Id handlers that return 0 are removed after one call, so each registered id is answered
    // once. Counting stanzas_ lets Step tell whether another run is worth making.
    static int OnAnswer(xmpp_conn_t*, xmpp_stanza_t* s, void* client) {
        static_cast<LobbyClient*>(client)->stanzas_++;
        static_cast<LobbyClient*>(client)->Answer(s);
        return 0;
    }
    // Returning 1 keeps the handler for every later presence.
    static int OnPresence(xmpp_conn_t*, xmpp_stanza_t* s, void* client) {
        static_cast<LobbyClient*>(client)->stanzas_++;
        static_cast<LobbyClient*>(client)->Presence(s);
        return 1;
    }
    static int OnMessage(xmpp_conn_t*, xmpp_stanza_t* s, void* client) {
        static_cast<LobbyClient*>(client)->stanzas_++;
        static_cast<LobbyClient*>(client)->Message(s);
        return 1;
    }
    // The server pings to tell a live client from a dead one; answering keeps us listed.
    static int OnPing(xmpp_conn_t* conn, xmpp_stanza_t* s, void*) {
        // Only a get that carries a ping child and has an id is answered. The reply is an empty
        // result with the same id, sent back to the sender when there is one.
        if (!xmpp_stanza_get_child_by_name_and_ns(s, "ping", kPing) || !xmpp_stanza_get_id(s)) return 1;
        xmpp_stanza_t* pong = xmpp_iq_new(xmpp_conn_get_context(conn), "result", xmpp_stanza_get_id(s));
        if (const char* from = xmpp_stanza_get_from(s)) xmpp_stanza_set_to(pong, from);
        xmpp_send(conn, pong);
        xmpp_stanza_release(pong);
        return 1;
    }
};

// me_.version is the version our presence advertises to the room.
LobbyClient::LobbyClient(LobbyLogin login, int protocol, std::string gameVersion)
    : login_(std::move(login)), protocol_(protocol) {
    me_.version = std::move(gameVersion);
}

// A client that never stepped has no connection and nothing to free.
LobbyClient::~LobbyClient() {
    if (!connection_) return;
    // Close the stream politely, but never wait long for a server that does not answer.
    if (!xmpp_conn_is_disconnected(connection_->conn)) {
        Leave();
        // At most 20 steps of 10 ms, about 200 ms in all, for the server to close the stream.
        for (int i = 0; i < 20 && !xmpp_conn_is_disconnected(connection_->conn); ++i) Step(10);
    }
    // The connection is released before the context it was made from is freed.
    xmpp_conn_release(connection_->conn);
    xmpp_ctx_free(connection_->ctx);
    delete connection_;
}

// Port 0 is shown as 5222 even though DNS SRV may choose another.
std::string LobbyClient::Where() const {
    return login_.server + ":" + std::to_string(login_.port ? login_.port : 5222);
}

void LobbyClient::Fail(Failure failure, std::string error) {
    // The first failure wins: once Failed or Closed, later calls are ignored, so error_ keeps the
    // earliest cause. The disconnect below triggers Disconnected, which returns early for the same
    // reason.
    if (state_ == State::Failed || state_ == State::Closed) return;
    state_ = State::Failed;
    failure_ = failure;
    error_ = std::move(error);
    players_.clear();
    // Clearing the list bumps revision so whoever watches players() sees it empty.
    ++revision_;
    if (connection_ && !xmpp_conn_is_disconnected(connection_->conn)) xmpp_disconnect(connection_->conn);
}

void LobbyClient::Step(int waitMs) {
    if (!started_) {
        started_ = true;
        // The name is checked before any network work. An invalid name fails without creating a
        // connection, so later steps stop at the connection_ check below.
        if (!lobby::ValidName(login_.name)) {
            Fail(Failure::Login, "the name \"" + login_.name + "\" cannot be used in a lobby");
            return;
        }
        xmpp_initialize();
        connection_ = new Connection;
        connection_->ctx = xmpp_ctx_new(nullptr, nullptr);
        connection_->conn = xmpp_conn_new(connection_->ctx);
        xmpp_conn_t* conn = connection_->conn;
        // Stream management would keep a dropped player's presence in the room for a while.
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
        // An empty caFile leaves libstrophe's default authorities in place.
        if (!login_.caFile.empty()) xmpp_conn_set_cafile(conn, login_.caFile.c_str());
        xmpp_conn_set_certfail_handler(conn, CertificateRefused);
        xmpp_conn_set_sockopt_callback(conn, xmpp_sockopt_cb_keepalive);
        // With no account, the JID is just the server domain and no password is set.
        if (login_.account.empty()) {
            xmpp_conn_set_jid(conn, login_.server.c_str());
        } else {
            const bool full = login_.account.find('@') != std::string::npos;
            xmpp_conn_set_jid(conn, (full ? login_.account : login_.account + "@" + login_.server).c_str());
            xmpp_conn_set_pass(conn, login_.password.c_str());
        }
        // The handlers are added before connecting, so nothing that arrives right after joining is
        // missed. The ping handler matches only iq get stanzas in the ping namespace.
        xmpp_handler_add(conn, Connection::OnPresence, nullptr, "presence", nullptr, this);
        xmpp_handler_add(conn, Connection::OnMessage, nullptr, "message", nullptr, this);
        xmpp_handler_add(conn, Connection::OnPing, kPing, "iq", "get", this);
        // Port 0 leaves the server's address to DNS: its SRV record, else port 5222.
        const char* host = login_.port ? login_.server.c_str() : nullptr;
        // A nonzero port connects to the server name directly. A connect that fails at once is
        // reported as no server.
        if (xmpp_connect_client(conn, host, static_cast<unsigned short>(login_.port), Connection::OnConnection, this) !=
            XMPP_EOK) {
            Fail(Failure::NoServer, "no lobby answers at " + Where());
            return;
        }
    }
    // After failure or Leave the connection is disconnected, and a step does nothing.
    if (!connection_ || xmpp_conn_is_disconnected(connection_->conn)) return;
    // Pointing `refusal` at this client's string only while its runs last makes a certificate
    // refusal land in the right client.
    refusal = &tlsRefusal_;
    // One run reads one TLS record, often a single stanza: a room of hundreds
    // would take as many steps to arrive. Runs go on while stanzas come, to a bound.
    std::size_t before = stanzas_;
    // A negative wait is treated as 0.
    xmpp_run_once(connection_->ctx, static_cast<unsigned long>(std::max(waitMs, 0)));
    // The extra runs wait 0, so a step lasts little more than waitMs. It stops after the first run
    // that handles no stanza, or after kRunsPerStep runs in all.
    for (int run = 1; run < kRunsPerStep && stanzas_ != before && !xmpp_conn_is_disconnected(connection_->conn);
         ++run) {
        before = stanzas_;
        xmpp_run_once(connection_->ctx, 0);
    }
    refusal = nullptr;
    // libstrophe reports every failure before login as a bare disconnection:
    // how far the connection got tells which it was. Each stage waits for the
    // server, so each is seen at the end of some step.
    reached_ = reached_ || xmpp_conn_is_connected(connection_->conn);
    secured_ = secured_ || xmpp_conn_is_secured(connection_->conn);
}

// The answer handlers are registered before the queries go out, so no answer arrives unmatched.
// Both queries go to the server's own domain.
void LobbyClient::Connected() {
    loggedIn_ = true;
    xmpp_ctx_t* ctx = connection_->ctx;
    xmpp_id_handler_add(connection_->conn, Connection::OnAnswer, "items", this);
    xmpp_id_handler_add(connection_->conn, Connection::OnAnswer, "services", this);
    connection_->Send(Query(ctx, "get", "items", login_.server, "query", kDiscoItems));
    connection_->Send(Query(ctx, "get", "services", login_.server, "services", kExtDisco));
}

// The checks run in order. Once logged in, any loss is Lost. Otherwise a recorded certificate
// refusal means TLS failed. TLS completed, or a not-authorized stream error, means the login was
// refused. Reached without TLS means the server offered none, which mandatory TLS forbids.
// Anything else means the server was never reached.
void LobbyClient::Disconnected(int socketError, bool notAuthorized) {
    if (state_ == State::Failed || state_ == State::Closed) return;
    if (loggedIn_) {
        Fail(Failure::Lost, "lost the lobby " + login_.server);
    } else if (!tlsRefusal_.empty()) {
        Fail(Failure::Tls, "the lobby " + login_.server + " refused TLS: " + tlsRefusal_);
    } else if (secured_ || notAuthorized) {
        Fail(Failure::Login, login_.account.empty()
                                 ? "the lobby " + login_.server + " refused to let players in without an account"
                                 : "the lobby " + login_.server + " refused the account " + login_.account);
    } else if (reached_) {
        Fail(Failure::Tls, "the lobby " + login_.server + " refused TLS: it offers no secure connection");
    } else {
        Fail(Failure::NoServer,
             "no lobby answers at " + Where() + (socketError ? std::string(": ") + std::strerror(socketError) : ""));
    }
}

// Sorts one-shot iq answers by their id. The services answer is taken even after a room has been
// chosen.
void LobbyClient::Answer(xmpp_stanza_t* s) {
    const char* id = xmpp_stanza_get_id(s);
    if (state_ != State::Connecting && state_ != State::InRoom) return;
    if (std::strcmp(id, "services") == 0) {
        // A lobby without STUN or TURN servers still lists games: the players go without them.
        iceServers_ = lobby::DecodeIceServers(s);
        return;
    }
    // Once a room is chosen, info answers still arriving are ignored.
    if (!room_.empty()) return;
    if (std::strcmp(id, "items") == 0) {
        services_ = lobby::DecodeDiscoItems(s);
        // pendingInfo_ counts the info answers still due. Each item gets the id "info-<index>", so
        // its answer points back to services_[i]: three items are asked as info-0, info-1 and
        // info-2.
        pendingInfo_ = static_cast<int>(services_.size());
        for (std::size_t i = 0; i < services_.size(); ++i) {
            const std::string infoId = "info-" + std::to_string(i);
            xmpp_id_handler_add(connection_->conn, Connection::OnAnswer, infoId.c_str(), this);
            connection_->Send(Query(connection_->ctx, "get", infoId.c_str(), services_[i], "query", kDiscoInfo));
        }
    } else if (std::strncmp(id, "info-", 5) == 0) {
        --pendingInfo_;
        // For "info-2", atoi of the text after the prefix gives 2; the bounds check keeps the
        // index within services_.
        const std::size_t i = static_cast<std::size_t>(std::atoi(id + 5));
        if (i < services_.size() && lobby::HoldsChatRooms(s)) {
            room_ = "kravolt-" + std::to_string(protocol_) + "@" + services_[i];
            SendPresence();
            return;
        }
    }
    // Reached when the items answer lists nothing (pendingInfo_ is 0), or when the last info
    // answer shows no chat rooms and no earlier one did.
    if (pendingInfo_ <= 0) Fail(Failure::NoRooms, "the lobby " + login_.server + " has no chat rooms");
}

// The same presence both joins the room and, sent again, updates what we advertise.
void LobbyClient::SendPresence() {
    connection_->Send(lobby::EncodePresence(connection_->ctx, room_ + "/" + login_.name, me_));
}

// Presence that comes before a room is chosen, or after the client ends, is ignored.
void LobbyClient::Presence(xmpp_stanza_t* s) {
    if (room_.empty() || (state_ != State::Connecting && state_ != State::InRoom)) return;
    if (const std::optional<std::string> refused = lobby::JoinRefusal(s, room_)) {
        if (state_ == State::InRoom) return;  // an error about something else we sent; we are still in
        // "conflict" is the condition for a nick already taken in the room.
        if (*refused == "conflict")
            Fail(Failure::NameInUse, "the name " + login_.name + " is in use in the lobby " + login_.server);
        else
            Fail(Failure::NoRooms, "the lobby " + login_.server + " refused its room " + room_ + ": " + *refused);
        return;
    }
    std::optional<lobby::Occupant> o = lobby::DecodeOccupant(s, room_);
    if (!o) return;
    // Our own presence is known by status 110 or by our nick. Its arrival is what moves Connecting
    // to InRoom.
    if (o->self || o->nick == login_.name) {
        if (o->gone) {
            Fail(Failure::Lost, "the lobby " + login_.server + " put us out of its room");
            return;
        }
        // Status 201 means this join created the room. The empty submit form goes inside the owner
        // query, the iq's only child.
        if (o->created) {
            // A room we open is an instant one: the server's defaults, no form to fill.
            xmpp_stanza_t* iq = Query(connection_->ctx, "set", "instant", room_, "query", kMucOwner);
            xmpp_stanza_t* form = xmpp_stanza_new(connection_->ctx);
            xmpp_stanza_set_name(form, "x");
            xmpp_stanza_set_ns(form, "jabber:x:data");
            xmpp_stanza_set_type(form, "submit");
            xmpp_stanza_add_child_ex(xmpp_stanza_get_children(iq), form, 0);
            connection_->Send(iq);
        }
        state_ = State::InRoom;
        return;
    }
    // Other occupants are removed when they leave or carry no player element, updated only when
    // something changed, and added while fewer than kMaxPlayers are listed; any more are left out.
    // Revision rises only on a real change.
    auto at = std::find_if(players_.begin(), players_.end(), [&](const ListedPlayer& p) { return p.name == o->nick; });
    if (o->gone || !o->player) {
        if (at == players_.end()) return;
        players_.erase(at);
    } else if (at != players_.end()) {
        if (*at == o->listed) return;
        *at = o->listed;
    } else if (players_.size() < lobby::kMaxPlayers) {
        players_.push_back(o->listed);
    } else {
        return;
    }
    ++revision_;
}

void LobbyClient::Message(xmpp_stanza_t* s) {
    // Messages count only inside the room. The queue holds at most kMaxReceived (64); more are
    // dropped until Receive drains it.
    if (state_ != State::InRoom) return;
    std::optional<std::pair<std::string, MeetMessage>> meet = lobby::DecodeMeet(s, room_);
    if (!meet || received_.size() >= kMaxReceived) return;
    // Only a player sitting in the room may start or answer a meeting.
    const bool present =
        std::any_of(players_.begin(), players_.end(), [&](const ListedPlayer& p) { return p.name == meet->first; });
    if (present) received_.push_back(std::move(*meet));
}

// When the client is not yet in the room, me_ goes out with the join presence instead.
void LobbyClient::Host(GameState state) {
    me_.hosting = true;
    me_.game = state;
    if (state_ == State::InRoom) SendPresence();
}

// Unchanged figures send nothing. While not hosting they are only stored, and go out with the next
// Host.
void LobbyClient::Watched(int watchers, bool watchable) {
    watchers = std::clamp(watchers, 0, lobby::kMaxWatchers);
    if (watchers == me_.watchers && watchable == me_.watchable) return;
    me_.watchers = watchers;
    me_.watchable = watchable;
    if (state_ == State::InRoom && me_.hosting) SendPresence();
}

void LobbyClient::Withdraw() {
    me_.hosting = false;
    if (state_ == State::InRoom) SendPresence();
}

// Also false for an invalid name, or for a message ValidMeet rejects, so nothing malformed is
// sent.
bool LobbyClient::Send(const std::string& toName, const MeetMessage& m) {
    if (state_ != State::InRoom || !lobby::ValidName(toName) || !lobby::ValidMeet(m)) return false;
    connection_->Send(lobby::EncodeMeet(connection_->ctx, room_ + "/" + toName, m));
    return true;
}

// Hands out the oldest queued message first, moving it out of the queue.
bool LobbyClient::Receive(std::string& fromName, MeetMessage& m) {
    if (received_.empty()) return false;
    fromName = std::move(received_.front().first);
    m = std::move(received_.front().second);
    received_.pop_front();
    return true;
}

// Unavailable presence is sent only while connected with a room chosen. A Failed state stays
// Failed, so failure() stays readable. The destructor calls this too.
void LobbyClient::Leave() {
    if (!connection_ || state_ == State::Closed) return;
    const bool connected = xmpp_conn_is_connected(connection_->conn);
    if (connected && !room_.empty()) {
        xmpp_stanza_t* gone = xmpp_presence_new(connection_->ctx);
        xmpp_stanza_set_type(gone, "unavailable");
        xmpp_stanza_set_to(gone, (room_ + "/" + login_.name).c_str());
        connection_->Send(gone);
    }
    if (state_ != State::Failed) state_ = State::Closed;
    players_.clear();
    ++revision_;
    if (!xmpp_conn_is_disconnected(connection_->conn)) xmpp_disconnect(connection_->conn);
}
