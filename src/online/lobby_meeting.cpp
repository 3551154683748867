#include "online/lobby_meeting.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <iostream>

#include "net/packet_format.h"
#include "records/version.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A lobby that has not let the player into its room by then is not going to.
constexpr seconds kLobbyLimit{20};
// A host answers a join request as soon as its own addresses are known.
constexpr seconds kAnswerLimit{10};
// A joiner that cannot reach the relay stops checking when the pairs without it have had their time.
constexpr milliseconds kNoRelayLimit = CheckList::kRelayAfter + seconds(3);
// A watcher met and not heard from since, by its checks or its game, has gone: its place is free.
constexpr seconds kWatcherSilence{10};
static_assert(lobby::kMaxWatchers == EnetLink::kMaxWatchers, "the lobby lists what the link serves");

std::optional<Endpoint> Resolve(const IceServer& server) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(server.host.c_str(), std::to_string(server.port).c_str(), &hints, &list) != 0) return std::nullopt;
    std::optional<Endpoint> found;
    if (list) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
        found = Endpoint{ntohl(in->sin_addr.s_addr), ntohs(in->sin_port)};
    }
    freeaddrinfo(list);
    return found;
}

// The lobby's relay: the first TURN server over UDP it gave credentials for.
const IceServer* RelayServer(const std::vector<IceServer>& servers) {
    const auto relay = std::find_if(servers.begin(), servers.end(), [](const IceServer& s) {
        return s.turn && !s.username.empty() && (s.transport.empty() || s.transport == "udp");
    });
    return relay == servers.end() ? nullptr : &*relay;
}

// The addresses of the lobby's STUN servers, at most two, the relay first: a
// second one tells a router that picks a new outside port for every
// destination, and the relay's answer tells whether UDP reaches it at all.
std::vector<Endpoint> StunServers(const std::vector<IceServer>& servers) {
    std::vector<Endpoint> found;
    for (bool turn : {true, false}) {
        for (const IceServer& server : servers) {
            if (server.turn != turn || found.size() >= 2) continue;
            const std::optional<Endpoint> e = Resolve(server);
            if (e && std::find(found.begin(), found.end(), *e) == found.end()) found.push_back(*e);
        }
    }
    return found;
}

}  // namespace

std::string LobbyAddress(const OnlineOptions& online) {
    return online.lobbyServer + (online.lobbyPort ? ":" + std::to_string(online.lobbyPort) : "");
}

std::unique_ptr<LobbyClient> NewLobbyClient(const OnlineOptions& online) {
    return std::make_unique<LobbyClient>(
        LobbyLogin{online.lobbyServer, online.lobbyPort, online.name, online.lobbyCa, "", ""}, kNetProtocol,
        kProgramVersion);
}

LobbyMeeting::LobbyMeeting(const OnlineOptions& online, EnetLink& link, const PortMapping* router,
                           std::unique_ptr<LobbyClient> lobby)
    : online_(online),
      link_(link),
      router_(router),
      lobby_(lobby ? std::move(lobby) : NewLobbyClient(online)),
      mine_(NewCredentials()) {
    out_.reserve(16);
    watchers_.reserve(lobby::kMaxWatchers);
    link_.SetDivert([this](std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
        return Divert(ip, port, data, size);
    });
    deadline_ = start_ + kLobbyLimit;
}

LobbyMeeting::~LobbyMeeting() = default;

std::chrono::milliseconds LobbyMeeting::Now() const {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start_);
}

double LobbyMeeting::SecondsSinceAsked() const { return std::chrono::duration<double>(Clock::now() - asked_).count(); }

void LobbyMeeting::Fail(std::string why) {
    // A host that was asked, or is being checked with, stops waiting for this player.
    if (!online_.hosting && (checks_ || state_ == State::Asking))
        lobby_->Send(peer_, MeetMessage{MeetMessage::Kind::Cancel, {}, {}, {}, {}});
    error_ = std::move(why);
    state_ = State::Failed;
    lobby_->Leave();
}

LobbyMeeting::State LobbyMeeting::Step() {
    if (state_ == State::Failed) return state_;
    StepLobby();
    if (state_ == State::Failed) return state_;
    if (state_ == State::Lobby && lobby_->state() == LobbyClient::State::InRoom) {
        if (online_.hosting) {
            lobby_->Watched(0, online_.watchersAllowed && online_.maxWatchers > 0);
            lobby_->Host(GameState::Waiting);
            state_ = State::Listed;
        } else {
            peer_ = online_.joinHost;
            state_ = State::Gathering;
        }
    } else if (state_ == State::Lobby && Clock::now() >= deadline_) {
        Fail("the lobby " + LobbyAddress(online_) + " did not let " + online_.name + " in within " +
             std::to_string(kLobbyLimit.count()) + " s");
        return state_;
    }
    if (state_ == State::Lobby) return state_;
    if (online_.hosting)
        StepHost();
    else
        StepJoiner();
    return state_;
}

void LobbyMeeting::StepLobby() {
    lobby_->Step(0);
    if (lobby_->state() != LobbyClient::State::Failed || lobbyLost_) return;
    lobbyLost_ = true;
    // Once the two have each other's addresses the lobby has done its part.
    if (state_ == State::Checking || state_ == State::Met)
        std::cerr << "kravolt: " << lobby_->error() << "; the game goes on\n";
    else
        Fail(lobby_->error());
}

bool LobbyMeeting::Gathered() {
    if (!probed_) {
        probed_ = true;
        const std::vector<Endpoint> servers = StunServers(lobby_->iceServers());
        if (!servers.empty()) probe_.emplace(servers, Now());
        const IceServer* relay = RelayServer(lobby_->iceServers());
        if (relay) relayServer_ = Resolve(*relay);
        // Only the host takes an address on the relay: the joiner reaches it from its own socket.
        if (relay && relayServer_ && online_.hosting)
            relay_ = std::make_unique<RelayPath>(link_, *relayServer_, relay->username, relay->password, Now());
    }
    if (probe_ && !probe_->Done()) {
        probe_->Step(Now(), out_);
        SendOut();
    }
    const bool relaySettled = !relay_ || !relay_->Asking();
    return (!probe_ || probe_->Done()) && relaySettled;
}

std::vector<std::string> LobbyMeeting::CandidateLines(bool relay) const {
    std::vector<Candidate> all = HostCandidates(std::uint16_t(link_.Port()));
    if (router_) {
        if (const auto outside = router_->Forwarded())
            all.push_back(Candidate{CandidateKind::Mapped, Endpoint{outside->ip, std::uint16_t(outside->port)}});
    }
    if (probe_ && probe_->Reflexive()) all.push_back(Candidate{CandidateKind::ServerReflexive, *probe_->Reflexive()});
    if (const auto relayed = relay && relay_ ? relay_->Relayed() : std::nullopt)
        all.push_back(Candidate{CandidateKind::Relay, *relayed});
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < all.size() && lines.size() < kMaxCandidates; ++i) {
        // The machine's own addresses in the order it lists them, before all else.
        if (all[i].priority == 0) all[i].priority = CandidatePriority(all[i].kind, std::uint16_t(65535 - i));
        lines.push_back(CandidateLine(all[i]));
    }
    return lines;
}

std::unique_ptr<CheckList> LobbyMeeting::NewChecks(bool controlling, const Credentials& mine, const MeetMessage& other,
                                                   bool relay) const {
    std::vector<Candidate> remotes;
    for (const std::string& line : other.candidates) {
        if (remotes.size() >= kMaxCandidates) break;
        if (const auto c = ParseCandidateLine(line)) remotes.push_back(*c);
    }
    std::vector<Candidate> locals;
    for (const std::string& line : CandidateLines(relay))
        if (const auto c = ParseCandidateLine(line)) locals.push_back(*c);
    // The joiner may write to the relayed address from its public addresses, whatever port its router picks.
    if (relay && relay_ && !controlling) relay_->Expect(remotes, Now());
    return std::make_unique<CheckList>(controlling, mine, Credentials{other.ufrag, other.password}, std::move(locals),
                                       std::move(remotes), Now());
}

void LobbyMeeting::StartChecks(bool controlling, const MeetMessage& other) {
    checks_ = NewChecks(controlling, mine_, other, true);
    checksFrom_ = Clock::now();
    state_ = State::Checking;
}

void LobbyMeeting::StepChecks() {
    CheckList::Outcome outcome = checks_->Step(Now(), out_);
    SendOut();
    // The relay answers STUN too: silent, it is out of reach, and once the
    // direct pairs have had their time there is nothing left to wait for. A
    // watcher has no relay to wait for either.
    const bool relayBlocked =
        !online_.hosting && !online_.watchOnly && relayServer_ && !(probe_ && probe_->Heard(*relayServer_));
    if ((relayBlocked || online_.watchOnly) && outcome == CheckList::Outcome::Going &&
        Clock::now() - checksFrom_ >= kNoRelayLimit)
        outcome = CheckList::Outcome::Failed;
    if (outcome == CheckList::Outcome::Chosen) {
        state_ = State::Met;
    } else if (outcome == CheckList::Outcome::Failed) {
        if (!online_.hosting) {
            Fail("the lobby answered, no path to " + peer_ + (relayBlocked ? ": UDP to the relay is blocked" : ""));
            return;
        }
        // The host waits on for a joiner it can reach.
        std::cerr << "kravolt: no path to " << peer_ << "\n";
        checks_.reset();
        state_ = State::Listed;
    }
}

void LobbyMeeting::StepJoiner() {
    if (state_ != State::Met) link_.Pump(0);
    std::string from;
    MeetMessage m;
    switch (state_) {
    case State::Gathering: {
        const auto& players = lobby_->players();
        const auto host = std::find_if(players.begin(), players.end(),
                                       [&](const ListedPlayer& p) { return p.name == peer_ && p.hosting; });
        if (online_.watchOnly && (host == players.end() || host->game != GameState::Playing)) {
            Fail(peer_ + " is not playing a game in the lobby " + LobbyAddress(online_));
            return;
        }
        if (online_.watchOnly && !host->watchable) {
            Fail(peer_ + " lets nobody watch");
            return;
        }
        if (host == players.end()) {
            Fail(peer_ + " is not hosting a game in the lobby " + LobbyAddress(online_));
            return;
        }
        if (host->game == GameState::Playing && !online_.watchOnly) {
            Fail(peer_ + "'s game in the lobby " + LobbyAddress(online_) + " is under way");
            return;
        }
        if (!Gathered()) return;
        const MeetMessage::Kind ask = online_.watchOnly ? MeetMessage::Kind::Watch : MeetMessage::Kind::Join;
        lobby_->Send(peer_, MeetMessage{ask, mine_.ufrag, mine_.password, CandidateLines(true), {}});
        asked_ = Clock::now();
        deadline_ = asked_ + kAnswerLimit;
        state_ = State::Asking;
        return;
    }
    case State::Asking:
        while (state_ == State::Asking && lobby_->Receive(from, m)) {
            if (from != peer_) continue;
            if (m.kind == MeetMessage::Kind::Answer)
                StartChecks(true, m);
            else if (m.kind == MeetMessage::Kind::Refuse)
                Fail(peer_ + (online_.watchOnly ? " cannot be watched: " : " cannot play: ") + m.reason);
        }
        if (state_ == State::Asking && Clock::now() >= deadline_)
            Fail(peer_ + " did not answer in the lobby " + LobbyAddress(online_));
        return;
    case State::Checking:
        StepChecks();
        return;
    default:
        while (lobby_->Receive(from, m)) {}
        return;
    }
}

void LobbyMeeting::StepHost() {
    StepRelay();
    // A joiner the checks found who never connected leaves the game open to the next.
    if (state_ == State::Met && !playing_ && Clock::now() - asked_ > kAnswerLimit) {
        checks_.reset();
        state_ = State::Listed;
    }
    // Requests wait in the lobby until the answer can be whole: what the STUN
    // servers see, and the router's mapping once it has answered (in a few seconds).
    if (state_ == State::Listed && (!Gathered() || (router_ && router_->Answers() == 0))) return;
    std::string from;
    MeetMessage m;
    while (lobby_->Receive(from, m)) {
        if (m.kind == MeetMessage::Kind::Watch) {
            AnswerWatcher(from, m);
            continue;
        }
        if (m.kind == MeetMessage::Kind::Cancel) {
            // A watcher that gave up before its checks chose a way.
            std::erase_if(watchers_, [&](const Watcher& w) {
                return w.name == from && w.checks->State() != CheckList::Outcome::Chosen;
            });
        }
        if (m.kind == MeetMessage::Kind::Cancel && from == peer_ && state_ == State::Checking) {
            checks_.reset();
            state_ = State::Listed;
            continue;
        }
        if (m.kind != MeetMessage::Kind::Join) continue;
        if (state_ != State::Listed) {
            const std::string why = state_ == State::Met ? "the game is under way" : "another player is joining";
            lobby_->Send(from, MeetMessage{MeetMessage::Kind::Refuse, {}, {}, {}, why});
            continue;
        }
        peer_ = from;
        asked_ = Clock::now();
        StartChecks(false, m);
        lobby_->Send(peer_,
                     MeetMessage{MeetMessage::Kind::Answer, mine_.ufrag, mine_.password, CandidateLines(true), {}});
    }
    if (state_ == State::Checking) StepChecks();
    StepWatchers();
}

void LobbyMeeting::AnswerWatcher(const std::string& from, const MeetMessage& request) {
    const auto refuse = [&](const char* why) {
        lobby_->Send(from, MeetMessage{MeetMessage::Kind::Refuse, {}, {}, {}, why});
    };
    if (!playing_) return refuse("the game is not under way yet");
    if (!online_.watchersAllowed || online_.maxWatchers <= 0) return refuse("nobody may watch");
    // A watcher that asks again starts again.
    std::erase_if(watchers_, [&](const Watcher& w) { return w.name == from; });
    if (int(watchers_.size()) >= std::min(online_.maxWatchers, lobby::kMaxWatchers))
        return refuse("as many watch as the game takes");
    Watcher w{from, NewCredentials(), nullptr, Clock::now()};
    w.checks = NewChecks(false, w.mine, request, false);
    lobby_->Send(from,
                 MeetMessage{MeetMessage::Kind::Answer, w.mine.ufrag, w.mine.password, CandidateLines(false), {}});
    watchers_.push_back(std::move(w));
}

void LobbyMeeting::StepWatchers() {
    const Clock::time_point now = Clock::now();
    for (Watcher& w : watchers_) {
        if (w.checks->State() == CheckList::Outcome::Going) {
            w.checks->Step(Now(), out_);
            SendOut();
        }
    }
    std::erase_if(watchers_, [&](const Watcher& w) {
        const CheckList::Outcome outcome = w.checks->State();
        return outcome == CheckList::Outcome::Failed ||
               (outcome == CheckList::Outcome::Chosen && now - w.heard > kWatcherSilence);
    });
}

bool LobbyMeeting::Divert(std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
    const Endpoint from{ip, port};
    const bool stun = LooksLikeStun(data, size);
    if (stun && probe_ && probe_->Receive(from, data, size)) return true;
    std::span<const std::uint8_t> check;
    Endpoint sender;
    if (relay_ && relay_->Receive(from, data, size, Now(), check, sender)) {
        if (!check.empty() && checks_ && checks_->Receive(sender, check.data(), check.size(), Now(), out_)) SendOut();
        return true;
    }
    // A host listed in the lobby plays only with the player its checks chose:
    // anyone else's datagrams never reach ENet, wherever they learnt the port.
    if (!stun) {
        if (!online_.hosting) return false;
        bool fromMet = checks_ && checks_->State() == CheckList::Outcome::Chosen &&
                       from == (RelayChosen() ? relay_->EnetSees() : checks_->Remote());
        for (Watcher& w : watchers_) {
            if (fromMet) break;
            if (w.checks->State() == CheckList::Outcome::Chosen && from == w.checks->Remote()) {
                w.heard = Clock::now();
                fromMet = true;
            }
        }
        if (!fromMet) ++strangers_;
        return !fromMet;
    }
    if (checks_ && checks_->Receive(from, data, size, Now(), out_)) {
        SendOut();
        return true;
    }
    for (Watcher& w : watchers_) {
        if (w.checks->Receive(from, data, size, Now(), out_)) {
            w.heard = Clock::now();
            SendOut();
            break;
        }
    }
    // Whatever else looks like STUN is nobody's ENet datagram either.
    return true;
}

void LobbyMeeting::SendOut() {
    for (const Datagram& d : out_) {
        if (relay_)
            relay_->Send(d);
        else
            link_.SendDatagram(d.to.ip, d.to.port, d.bytes.data(), d.size);
    }
    out_.clear();
}

bool LobbyMeeting::RelayChosen() const {
    return relay_ && checks_ && checks_->State() == CheckList::Outcome::Chosen && checks_->ChosenPath() == Path::Relay;
}

void LobbyMeeting::StepRelay() {
    if (!relay_) return;
    relay_->Step(Now());
    if (!relay_->Error().empty() && !relayFailureSaid_) {
        relayFailureSaid_ = true;
        std::cerr << "kravolt: " << relay_->Error()
                  << "; a player who cannot reach this computer directly cannot join\n";
    }
    if (RelayChosen()) relay_->Choose(checks_->Remote(), Now());
}

void LobbyMeeting::Playing() {
    if (!online_.hosting) return;
    // Whatever the host's checks still say, the session is the one that plays.
    state_ = State::Met;
    playing_ = true;
    lobby_->Host(GameState::Playing);
}

void LobbyMeeting::Watching(int watchers, bool open) {
    if (online_.hosting) lobby_->Watched(watchers, open);
}

void LobbyMeeting::Leave() {
    if (relay_) relay_->Release(Now());
    lobby_->Leave();
}
