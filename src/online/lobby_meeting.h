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
    std::chrono::milliseconds Now() const;
    void StepLobby();
    void StepJoiner();
    void StepHost();
    bool Gathered();
    std::vector<std::string> CandidateLines() const;
    void StartChecks(bool controlling, const MeetMessage& answer);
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
};
