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

// The addresses of the lobby's STUN servers, at most two: a second one tells a
// router that picks a new outside port for every destination.
std::vector<Endpoint> StunServers(const std::vector<IceServer>& servers) {
    std::vector<Endpoint> found;
    for (bool turn : {false, true}) {
        for (const IceServer& server : servers) {
            if (server.turn != turn || found.size() >= 2) continue;
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_DGRAM;
            addrinfo* list = nullptr;
            if (getaddrinfo(server.host.c_str(), std::to_string(server.port).c_str(), &hints, &list) != 0) continue;
            for (const addrinfo* a = list; a && found.size() < 2; a = a->ai_next) {
                const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
                const Endpoint e{ntohl(in->sin_addr.s_addr), ntohs(in->sin_port)};
                if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
            }
            freeaddrinfo(list);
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
    }
    if (!probe_) return true;
    if (!probe_->Done()) {
        probe_->Step(Now(), out_);
        for (const Datagram& d : out_) link_.SendDatagram(d.to.ip, d.to.port, d.bytes.data(), d.size);
        out_.clear();
    }
    return probe_->Done();
}

std::vector<std::string> LobbyMeeting::CandidateLines() const {
    std::vector<Candidate> all = HostCandidates(std::uint16_t(link_.Port()));
    if (router_) {
        if (const auto outside = router_->Forwarded())
            all.push_back(Candidate{CandidateKind::Mapped, Endpoint{outside->ip, std::uint16_t(outside->port)}});
    }
    if (probe_ && probe_->Reflexive()) all.push_back(Candidate{CandidateKind::ServerReflexive, *probe_->Reflexive()});
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < all.size() && lines.size() < kMaxCandidates; ++i) {
        // The machine's own addresses in the order it lists them, before all else.
        if (all[i].priority == 0) all[i].priority = CandidatePriority(all[i].kind, std::uint16_t(65535 - i));
        lines.push_back(CandidateLine(all[i]));
    }
    return lines;
}

void LobbyMeeting::StartChecks(bool controlling, const MeetMessage& other) {
    std::vector<Candidate> remotes;
    for (const std::string& line : other.candidates) {
        if (remotes.size() >= kMaxCandidates) break;
        if (const auto c = ParseCandidateLine(line)) remotes.push_back(*c);
    }
    std::vector<Candidate> locals;
    for (const std::string& line : CandidateLines())
        if (const auto c = ParseCandidateLine(line)) locals.push_back(*c);
    checks_ = std::make_unique<CheckList>(controlling, mine_, Credentials{other.ufrag, other.password},
                                          std::move(locals), std::move(remotes), Now());
    state_ = State::Checking;
}

void LobbyMeeting::StepChecks() {
    const CheckList::Outcome outcome = checks_->Step(Now(), out_);
    for (const Datagram& d : out_) link_.SendDatagram(d.to.ip, d.to.port, d.bytes.data(), d.size);
    out_.clear();
    if (outcome == CheckList::Outcome::Chosen) {
        state_ = State::Met;
    } else if (outcome == CheckList::Outcome::Failed) {
        if (!online_.hosting) {
            Fail("the lobby answered, no path to " + peer_);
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
        if (host == players.end()) {
            Fail(peer_ + " is not hosting a game in the lobby " + LobbyAddress(online_));
            return;
        }
        if (host->game == GameState::Playing) {
            Fail(peer_ + "'s game in the lobby " + LobbyAddress(online_) + " is under way");
            return;
        }
        if (!Gathered()) return;
        lobby_->Send(peer_, MeetMessage{MeetMessage::Kind::Join, mine_.ufrag, mine_.password, CandidateLines(), {}});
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
                Fail(peer_ + " cannot play: " + m.reason);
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
        lobby_->Send(peer_, MeetMessage{MeetMessage::Kind::Answer, mine_.ufrag, mine_.password, CandidateLines(), {}});
    }
    if (state_ == State::Checking) StepChecks();
}

bool LobbyMeeting::Divert(std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
    const Endpoint from{ip, port};
    // A host listed in the lobby plays only with the player its checks chose:
    // anyone else's datagrams never reach ENet, wherever they learnt the port.
    if (!LooksLikeStun(data, size)) {
        if (!online_.hosting) return false;
        const bool met = checks_ && checks_->State() == CheckList::Outcome::Chosen && checks_->Remote() == from;
        if (!met) ++strangers_;
        return !met;
    }
    if (probe_ && probe_->Receive(from, data, size)) return true;
    if (checks_ && checks_->Receive(from, data, size, Now(), out_)) {
        for (const Datagram& d : out_) link_.SendDatagram(d.to.ip, d.to.port, d.bytes.data(), d.size);
        out_.clear();
    }
    // Whatever else looks like STUN is nobody's ENet datagram either.
    return true;
}

void LobbyMeeting::Playing() {
    if (!online_.hosting) return;
    // Whatever the host's checks still say, the session is the one that plays.
    state_ = State::Met;
    playing_ = true;
    lobby_->Host(GameState::Playing);
}

void LobbyMeeting::Leave() { lobby_->Leave(); }
