/*
 * Reads and writes the lobby's XMPP stanzas for the client: occupants' presence, meeting messages,
 * service discovery answers and the list of external services. The helpers bound every read.
 * Attributes and text are measured with strnlen to one past their limit, so a longer value fails
 * Fits, and loops over children stop after kMaxChildren. Decoders return nullopt or an empty list
 * on anything malformed. Encoders build new stanzas that the caller sends and releases. ValidMeet
 * is the single rule for meeting messages: DecodeMeet applies it, and so does the client before
 * EncodeMeet.
 */
#include "lobby/lobby_stanzas.h"

#include <strophe.h>

#include <algorithm>
#include <cstring>

namespace lobby {
namespace {

constexpr const char* kMucUser = "http://jabber.org/protocol/muc#user";
constexpr const char* kMuc = "http://jabber.org/protocol/muc";
constexpr const char* kDiscoItems = "http://jabber.org/protocol/disco#items";
constexpr const char* kDiscoInfo = "http://jabber.org/protocol/disco#info";
constexpr const char* kExtDisco = "urn:xmpp:extdisco:2";

// Which characters a piece of text may hold.
enum class Chars {
    Token,  // printable ASCII without spaces: credentials, hosts
    Line,   // printable ASCII with spaces: versions ("Kravolt 1.1"), candidate lines
    Text,   // anything but control characters (UTF-8 passes): names, reasons
};

// Empty text never fits. For example, "Kravolt 1.1" fits Line but not Token because of its space,
// and a UTF-8 byte such as 0xC3 fits only Text.
bool Fits(std::string_view text, std::size_t max, Chars chars) {
    if (text.empty() || text.size() > max) return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
        if (chars != Chars::Text && u > 0x7e) return false;
        if (chars == Chars::Token && u == ' ') return false;
    }
    return true;
}

// An attribute read no further than its bound: a longer one reads as too long.
std::optional<std::string_view> Attribute(xmpp_stanza_t* s, const char* name, std::size_t max) {
    const char* value = xmpp_stanza_get_attribute(s, name);
    if (!value) return std::nullopt;
    return std::string_view(value, strnlen(value, max + 1));
}

// A null value, such as a missing attribute, never matches.
bool Is(const char* value, const char* expected) { return value && std::strcmp(value, expected) == 0; }

// The text of an element that holds text alone; nothing for anything else.
std::optional<std::string_view> OnlyText(xmpp_stanza_t* element, std::size_t max) {
    // Only a single text child is accepted; an element child, or several children, gives nothing.
    xmpp_stanza_t* child = xmpp_stanza_get_children(element);
    if (!child || xmpp_stanza_get_next(child) || !xmpp_stanza_is_text(child)) return std::nullopt;
    const char* text = xmpp_stanza_get_text_ptr(child);
    if (!text) return std::nullopt;
    return std::string_view(text, strnlen(text, max + 1));
}

// The nick of a stanza from room/nick; nothing when it comes from anywhere else.
std::optional<std::string> NickFrom(xmpp_stanza_t* s, const std::string& room) {
    const char* from = xmpp_stanza_get_from(s);
    if (!from) return std::nullopt;
    // The bound is the room, the '/', the longest name, and one more byte, so an over-long nick
    // reads as too long. For the room "r@s" and "r@s/p1": the size 6 is more than 4, the prefix
    // matches, index 3 is '/', and the nick is "p1".
    const std::string_view f(from, strnlen(from, room.size() + 1 + kMaxName + 1));
    if (f.size() <= room.size() + 1 || f.substr(0, room.size()) != room || f[room.size()] != '/') return std::nullopt;
    const std::string_view nick = f.substr(room.size() + 1);
    if (!ValidName(nick)) return std::nullopt;
    return std::string(nick);
}

// A missing or unknown kind gives nothing, and DecodeMeet then drops the message.
std::optional<MeetMessage::Kind> KindNamed(const char* name) {
    if (Is(name, "join")) return MeetMessage::Kind::Join;
    if (Is(name, "watch")) return MeetMessage::Kind::Watch;
    if (Is(name, "answer")) return MeetMessage::Kind::Answer;
    if (Is(name, "refuse")) return MeetMessage::Kind::Refuse;
    if (Is(name, "cancel")) return MeetMessage::Kind::Cancel;
    return std::nullopt;
}

const char* KindName(MeetMessage::Kind kind) {
    switch (kind) {
    case MeetMessage::Kind::Join:
        return "join";
    case MeetMessage::Kind::Watch:
        return "watch";
    case MeetMessage::Kind::Answer:
        return "answer";
    case MeetMessage::Kind::Refuse:
        return "refuse";
    case MeetMessage::Kind::Cancel:
        return "cancel";
    }
    return "";
}

// No namespace is set when ns is null.
xmpp_stanza_t* Element(xmpp_ctx_t* ctx, const char* name, const char* ns) {
    xmpp_stanza_t* s = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(s, name);
    if (ns) xmpp_stanza_set_ns(s, ns);
    return s;
}

// The text node goes into the child and the child into the parent, both without cloning, so the
// parent owns them.
void AddTextChild(xmpp_ctx_t* ctx, xmpp_stanza_t* parent, const char* name, const std::string& text) {
    xmpp_stanza_t* child = Element(ctx, name, nullptr);
    xmpp_stanza_t* body = xmpp_stanza_new(ctx);
    xmpp_stanza_set_text(body, text.c_str());
    xmpp_stanza_add_child_ex(child, body, 0);
    xmpp_stanza_add_child_ex(parent, child, 0);
}

// Only iq results count, so an error answer decodes as empty.
bool IsResult(xmpp_stanza_t* iq) {
    return Is(xmpp_stanza_get_name(iq), "iq") && Is(xmpp_stanza_get_type(iq), "result");
}

}  // namespace

// A name is 1 to kMaxName bytes with no control characters.
bool ValidName(std::string_view name) { return Fits(name, kMaxName, Chars::Text); }

// Join, Watch and Answer must carry both ufrag and password, and only they may carry candidates. A
// reason is allowed only on Refuse. For example, a Refuse with a reason and no credentials passes,
// while a Cancel with one candidate fails.
bool ValidMeet(const MeetMessage& m) {
    const bool credentials =
        m.kind == MeetMessage::Kind::Join || m.kind == MeetMessage::Kind::Watch || m.kind == MeetMessage::Kind::Answer;
    if (credentials != !m.ufrag.empty() || credentials != !m.password.empty()) return false;
    if (credentials &&
        (!Fits(m.ufrag, kMaxCredential, Chars::Token) || !Fits(m.password, kMaxCredential, Chars::Token)))
        return false;
    if (m.candidates.size() > kMaxCandidates || (!credentials && !m.candidates.empty())) return false;
    for (const std::string& c : m.candidates)
        if (!Fits(c, kMaxCandidate, Chars::Line)) return false;
    if (!m.reason.empty() && (m.kind != MeetMessage::Kind::Refuse || !Fits(m.reason, kMaxReason, Chars::Text)))
        return false;
    return true;
}

// Only available presence (no type) and unavailable presence are read; error and other types give
// nothing. gone is set for unavailable.
std::optional<Occupant> DecodeOccupant(xmpp_stanza_t* presence, const std::string& room) {
    if (!Is(xmpp_stanza_get_name(presence), "presence")) return std::nullopt;
    const char* type = xmpp_stanza_get_type(presence);
    if (type && !Is(type, "unavailable")) return std::nullopt;
    std::optional<std::string> nick = NickFrom(presence, room);
    if (!nick) return std::nullopt;
    Occupant o;
    o.nick = *nick;
    o.listed.name = *nick;
    o.gone = type != nullptr;
    if (xmpp_stanza_t* x = xmpp_stanza_get_child_by_name_and_ns(presence, "x", kMucUser)) {
        std::size_t looked = 0;
        // Status 110 marks our own presence and 201 a room this join created, as in XEP-0045.
        for (xmpp_stanza_t* c = xmpp_stanza_get_children(x); c && looked < kMaxChildren;
             c = xmpp_stanza_get_next(c), ++looked) {
            if (!Is(xmpp_stanza_get_name(c), "status")) continue;
            const char* code = xmpp_stanza_get_attribute(c, "code");
            if (Is(code, "110")) o.self = true;
            if (Is(code, "201")) o.created = true;
        }
    }
    // A leaving occupant's player element is not read.
    if (o.gone) return o;
    // Without a player element the occupant is still returned, but with player false, so the
    // client drops them from its list.
    if (xmpp_stanza_t* p = xmpp_stanza_get_child_by_name_and_ns(presence, "player", kNs)) {
        const auto version = Attribute(p, "version", kMaxVersion);
        // A player element without a valid version rejects the whole presence.
        if (!version || !Fits(*version, kMaxVersion, Chars::Line)) return std::nullopt;
        o.listed.version = std::string(*version);
        if (const char* game = xmpp_stanza_get_attribute(p, "game")) {
            o.listed.hosting = true;
            if (Is(game, "waiting"))
                o.listed.game = GameState::Waiting;
            else if (Is(game, "playing"))
                o.listed.game = GameState::Playing;
            else
                return std::nullopt;
            // Present when anyone may watch: how many do. One or two digits, never more than a host serves.
            if (const auto watch = Attribute(p, "watch", 2)) {
                // The attribute is measured to 3 bytes, so "100" measures 3 and is rejected.
                // Allowing only digits keeps stoi from throwing: "07" gives 7.
                if (watch->empty() || watch->size() > 2 ||
                    !std::all_of(watch->begin(), watch->end(), [](char d) { return d >= '0' && d <= '9'; }))
                    return std::nullopt;
                const int watchers = std::stoi(std::string(*watch));
                if (watchers > kMaxWatchers) return std::nullopt;
                o.listed.watchable = true;
                o.listed.watchers = watchers;
            }
        } else if (xmpp_stanza_get_attribute(p, "watch")) {
            return std::nullopt;  // watchers of no game
        }
        o.player = true;
    }
    return o;
}

// Only error presence from the room or from room/nick is read. The first element child of error
// other than text names the condition, such as "conflict". An error with no usable condition gives
// "undefined-condition".
std::optional<std::string> JoinRefusal(xmpp_stanza_t* presence, const std::string& room) {
    if (!Is(xmpp_stanza_get_name(presence), "presence") || !Is(xmpp_stanza_get_type(presence), "error"))
        return std::nullopt;
    const char* from = xmpp_stanza_get_from(presence);
    // from must be the room itself, or the room followed by '/'.
    if (!from || std::strncmp(from, room.c_str(), room.size()) != 0 || (from[room.size()] != '/' && from[room.size()]))
        return std::nullopt;
    xmpp_stanza_t* error = xmpp_stanza_get_child_by_name(presence, "error");
    std::size_t looked = 0;
    for (xmpp_stanza_t* c = error ? xmpp_stanza_get_children(error) : nullptr; c && looked < kMaxChildren;
         c = xmpp_stanza_get_next(c), ++looked) {
        const char* name = xmpp_stanza_get_name(c);
        if (!xmpp_stanza_is_tag(c) || !name || Is(name, "text")) continue;
        const std::string_view condition(name, strnlen(name, kMaxName + 1));
        if (Fits(condition, kMaxName, Chars::Token)) return std::string(condition);
    }
    return std::string("undefined-condition");
}

// Only chat messages from room/nick with a meet element in kNs are read. Candidate children are
// taken up to kMaxCandidates, plus at most one reason. A second reason, or any other element,
// rejects the message. Text between elements is skipped but still counts toward kMaxChildren.
std::optional<std::pair<std::string, MeetMessage>> DecodeMeet(xmpp_stanza_t* message, const std::string& room) {
    if (!Is(xmpp_stanza_get_name(message), "message") || !Is(xmpp_stanza_get_type(message), "chat"))
        return std::nullopt;
    std::optional<std::string> nick = NickFrom(message, room);
    xmpp_stanza_t* meet = xmpp_stanza_get_child_by_name_and_ns(message, "meet", kNs);
    if (!nick || !meet) return std::nullopt;
    const std::optional<MeetMessage::Kind> kind = KindNamed(xmpp_stanza_get_attribute(meet, "kind"));
    if (!kind) return std::nullopt;
    MeetMessage m;
    m.kind = *kind;
    // A missing ufrag or pwd stays empty; ValidMeet then decides whether this kind needed it.
    if (const auto ufrag = Attribute(meet, "ufrag", kMaxCredential)) m.ufrag = std::string(*ufrag);
    if (const auto password = Attribute(meet, "pwd", kMaxCredential)) m.password = std::string(*password);
    std::size_t looked = 0;
    for (xmpp_stanza_t* c = xmpp_stanza_get_children(meet); c; c = xmpp_stanza_get_next(c)) {
        if (++looked > kMaxChildren) return std::nullopt;
        if (!xmpp_stanza_is_tag(c)) continue;  // white space between elements
        const char* name = xmpp_stanza_get_name(c);
        if (Is(name, "candidate")) {
            if (m.candidates.size() == kMaxCandidates) return std::nullopt;
            const auto line = OnlyText(c, kMaxCandidate);
            if (!line) return std::nullopt;
            m.candidates.emplace_back(*line);
        } else if (Is(name, "reason") && m.reason.empty()) {
            const auto reason = OnlyText(c, kMaxReason);
            if (!reason) return std::nullopt;
            m.reason = std::string(*reason);
        } else {
            return std::nullopt;
        }
    }
    // The same rules senders must keep decide whether the message is accepted.
    if (!ValidMeet(m)) return std::nullopt;
    return std::pair{std::move(*nick), std::move(m)};
}

// Collects up to kMaxServices item JIDs. An invalid JID skips only that item.
std::vector<std::string> DecodeDiscoItems(xmpp_stanza_t* iq) {
    std::vector<std::string> items;
    xmpp_stanza_t* query = IsResult(iq) ? xmpp_stanza_get_child_by_name_and_ns(iq, "query", kDiscoItems) : nullptr;
    std::size_t looked = 0;
    for (xmpp_stanza_t* c = query ? xmpp_stanza_get_children(query) : nullptr;
         c && looked < kMaxChildren && items.size() < kMaxServices; c = xmpp_stanza_get_next(c), ++looked) {
        if (!Is(xmpp_stanza_get_name(c), "item")) continue;
        const auto jid = Attribute(c, "jid", kMaxHost);
        if (jid && Fits(*jid, kMaxHost, Chars::Token)) items.emplace_back(*jid);
    }
    return items;
}

// An identity of category "conference" marks a chat-room service.
bool HoldsChatRooms(xmpp_stanza_t* iq) {
    xmpp_stanza_t* query = IsResult(iq) ? xmpp_stanza_get_child_by_name_and_ns(iq, "query", kDiscoInfo) : nullptr;
    std::size_t looked = 0;
    for (xmpp_stanza_t* c = query ? xmpp_stanza_get_children(query) : nullptr; c && looked < kMaxChildren;
         c = xmpp_stanza_get_next(c), ++looked)
        if (Is(xmpp_stanza_get_name(c), "identity") && Is(xmpp_stanza_get_attribute(c, "category"), "conference"))
            return true;
    return false;
}

// An unknown type or transport, or a bad host, port or credentials, skips only that service.
std::vector<IceServer> DecodeIceServers(xmpp_stanza_t* iq) {
    std::vector<IceServer> servers;
    xmpp_stanza_t* list = IsResult(iq) ? xmpp_stanza_get_child_by_name_and_ns(iq, "services", kExtDisco) : nullptr;
    std::size_t looked = 0;
    for (xmpp_stanza_t* c = list ? xmpp_stanza_get_children(list) : nullptr;
         c && looked < kMaxChildren && servers.size() < kMaxIceServers; c = xmpp_stanza_get_next(c), ++looked) {
        if (!Is(xmpp_stanza_get_name(c), "service")) continue;
        IceServer s;
        const char* type = xmpp_stanza_get_attribute(c, "type");
        if (!Is(type, "stun") && !Is(type, "turn")) continue;  // stuns and turns need TLS the game does not speak
        s.turn = Is(type, "turn");
        const auto host = Attribute(c, "host", kMaxHost);
        if (!host || !Fits(*host, kMaxHost, Chars::Token)) continue;
        s.host = std::string(*host);
        if (const auto port = Attribute(c, "port", 5)) {
            int value = 0;
            // For "3478" the value goes 3, 34, 347, 3478. A non-digit, or a value already above
            // 65535, makes it negative, and a negative value stays negative through later digits
            // (at most -10+9), so the check below rejects it.
            for (const char d : *port) value = d >= '0' && d <= '9' && value <= 65535 ? value * 10 + (d - '0') : -1;
            // A missing port leaves s.port at its default.
            if (port->empty() || value < 1 || value > 65535) continue;
            s.port = value;
        }
        const auto transport = Attribute(c, "transport", 3);
        // A missing transport means udp.
        s.transport = transport ? std::string(*transport) : "udp";
        if (s.transport != "udp" && s.transport != "tcp") continue;
        const auto username = Attribute(c, "username", kMaxCredential);
        const auto password = Attribute(c, "password", kMaxCredential);
        // Credentials are all or nothing: a service with only one of them is skipped.
        if (username || password) {
            if (!username || !password || !Fits(*username, kMaxCredential, Chars::Token) ||
                !Fits(*password, kMaxCredential, Chars::Token))
                continue;
            s.username = std::string(*username);
            s.password = std::string(*password);
        }
        servers.push_back(std::move(s));
    }
    return servers;
}

// Presence to room/nick, with the MUC join element and our player element. game is written only
// while hosting, and watch only when the game is watchable, clamped to 0..kMaxWatchers as the
// decoder demands.
xmpp_stanza_t* EncodePresence(xmpp_ctx_t* ctx, const std::string& to, const ListedPlayer& me) {
    xmpp_stanza_t* presence = xmpp_presence_new(ctx);
    xmpp_stanza_set_to(presence, to.c_str());
    xmpp_stanza_t* muc = Element(ctx, "x", kMuc);
    // The room replays no history: a game's meeting is between two players, now.
    xmpp_stanza_t* history = Element(ctx, "history", nullptr);
    xmpp_stanza_set_attribute(history, "maxstanzas", "0");
    xmpp_stanza_add_child_ex(muc, history, 0);
    xmpp_stanza_add_child_ex(presence, muc, 0);
    xmpp_stanza_t* player = Element(ctx, "player", kNs);
    xmpp_stanza_set_attribute(player, "version", me.version.c_str());
    if (me.hosting) {
        xmpp_stanza_set_attribute(player, "game", me.game == GameState::Playing ? "playing" : "waiting");
        if (me.watchable)
            xmpp_stanza_set_attribute(player, "watch",
                                      std::to_string(std::clamp(me.watchers, 0, kMaxWatchers)).c_str());
    }
    xmpp_stanza_add_child_ex(presence, player, 0);
    return presence;
}

// A chat message to room/nick. Empty fields are left out, and DecodeMeet reads an absent field as
// empty.
xmpp_stanza_t* EncodeMeet(xmpp_ctx_t* ctx, const std::string& to, const MeetMessage& m) {
    xmpp_stanza_t* message = xmpp_message_new(ctx, "chat", to.c_str(), nullptr);
    xmpp_stanza_t* meet = Element(ctx, "meet", kNs);
    xmpp_stanza_set_attribute(meet, "kind", KindName(m.kind));
    if (!m.ufrag.empty()) xmpp_stanza_set_attribute(meet, "ufrag", m.ufrag.c_str());
    if (!m.password.empty()) xmpp_stanza_set_attribute(meet, "pwd", m.password.c_str());
    for (const std::string& c : m.candidates) AddTextChild(ctx, meet, "candidate", c);
    if (!m.reason.empty()) AddTextChild(ctx, meet, "reason", m.reason);
    xmpp_stanza_add_child_ex(message, meet, 0);
    return message;
}

}  // namespace lobby
