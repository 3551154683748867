#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ice/candidate.h"
#include "ice/check_list.h"
#include "ice/endpoint.h"
#include "ice/stun_probe.h"
#include "lobby/lobby_client.h"
#include "net/enet_link.h"
#include "net/port_mapping.h"
#include "online/online_run.h"
#include "online/relay_path.h"

// The lobby as the player named it: SERVER, or SERVER:PORT.
std::string LobbyAddress(const OnlineOptions& online);
// The player's client of the lobby named on the command line, not yet connected.
std::unique_ptr<LobbyClient> NewLobbyClient(const OnlineOptions& online);

// How two players who found each other in the lobby reach each other. Each side
// gathers the addresses it may be reached at (its own, the router's mapping,
// what a STUN server sees of its socket), they trade them privately through the
// lobby, and both send signed checks over every pair from the link's own socket
// until the best pair that answered is chosen. One step a frame; nothing waits.
//
// A listed host also takes an address on the lobby's relay (TURN). A joiner
// whose checks reach nothing else, after about 5 s, reaches that address from
// its own socket and never knows more of the relay; the host carries what
// ENet sends and receives through it (RelayPath).
//
//   joiner: Lobby --in the room--> Gathering --asked the host--> Asking --answer--> Checking --> Met
//   host:   Lobby --in the room--> Listed (a joiner's request answered) --> Checking --> Met
//   any state --> Failed, with one line that names what failed
//
// A watcher (online.watchOnly) meets a host whose game is under way the same
// way, asking to watch rather than to join; the host keeps a check list a
// watcher, at most lobby::kMaxWatchers at once, for as long as it plays, and
// lets the ENet datagrams of each watcher it met through. The relay carries
// only the player: a watcher reaches the host directly or not at all.
//
// Once met, the lobby is kept only for the room's listing: losing it does not touch the session.
class LobbyMeeting {
public:
    enum class State { Lobby, Gathering, Asking, Listed, Checking, Met, Failed };

    // `router`: the host's port mapping, whose outside address is one of its candidates.
    // `lobby`: a client already in the room (the lobby screen's), or null to log in anew.
    // The link hands its checks to the meeting from then on: it is to go before the meeting does.
    LobbyMeeting(const OnlineOptions& online, EnetLink& link, const PortMapping* router,
                 std::unique_ptr<LobbyClient> lobby);
    ~LobbyMeeting();

    State Step();
    State state() const { return state_; }
    // The session runs: the host's listing says so and later joiners are refused.
    void Playing();
    // On the host: `watchers` watch now, and the game lets anyone watch (`open`); the listing says so.
    void Watching(int watchers, bool open);
    // The session is over: the lobby hears the host has left and the relay lets its address go.
    // Before the link closes, since the relay is told from its socket.
    void Leave();

    const std::string& Error() const { return error_; }
    // Once met: the other player, where they are reached (host byte order), the way there.
    const std::string& PeerName() const { return peer_; }
    Endpoint Remote() const { return checks_->Remote(); }
    Path ChosenPath() const { return checks_->ChosenPath(); }
    // Seconds from the join request (on the host: from receiving it) to now.
    double SecondsSinceAsked() const;
    // On the host: datagrams for ENet thrown away because they came from anyone but the player met.
    long Strangers() const { return strangers_ + (relay_ ? relay_->Strangers() : 0); }

private:
    using Clock = std::chrono::steady_clock;
    // The host's side of one watcher's meeting: its own credentials, so that
    // each check answers only the list it belongs to.
    struct Watcher {
        std::string name;
        Credentials mine;
        std::unique_ptr<CheckList> checks;
        Clock::time_point heard;  // its checks or its game's datagrams, last
    };
    std::chrono::milliseconds Now() const;
    void StepLobby();
    void StepJoiner();
    void StepHost();
    bool Gathered();
    // `relay`: with the relay's address, which only the player is offered.
    std::vector<std::string> CandidateLines(bool relay) const;
    std::unique_ptr<CheckList> NewChecks(bool controlling, const Credentials& mine, const MeetMessage& other,
                                         bool relay) const;
    void StartChecks(bool controlling, const MeetMessage& answer);
    void AnswerWatcher(const std::string& from, const MeetMessage& request);
    void StepWatchers();
    void StepChecks();
    // A datagram from the link's socket: true when it was a check or a STUN answer of ours.
    bool Divert(std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size);
    void Fail(std::string why);
    // Sends what is in out_ and empties it: through the relay to whoever was heard through it.
    void SendOut();
    void StepRelay();
    bool RelayChosen() const;

    const OnlineOptions& online_;
    EnetLink& link_;
    const PortMapping* router_;
    std::unique_ptr<LobbyClient> lobby_;
    const Clock::time_point start_ = Clock::now();
    State state_ = State::Lobby;
    std::string error_;
    std::string peer_;
    bool lobbyLost_ = false;
    bool playing_ = false;  // the host's session runs
    std::optional<StunProbe> probe_;
    bool probed_ = false;  // the probe was started, or there was no server to ask
    Credentials mine_;
    std::unique_ptr<CheckList> checks_;
    std::optional<Endpoint> relayServer_;  // the lobby's TURN server, if it named one
    std::unique_ptr<RelayPath> relay_;     // the host's way through it
    bool relayFailureSaid_ = false;
    std::vector<Datagram> out_;
    Clock::time_point asked_{};
    Clock::time_point checksFrom_{};
    Clock::time_point deadline_{};
    long strangers_ = 0;
    std::vector<Watcher> watchers_;
};
