#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "lobby/lobby_stanzas.h"

struct LobbyLogin {
    std::string server;             // host name (resolved the system's way, hosts file included); also the XMPP domain
    int port = 0;                   // 0: ask DNS for the XMPP client service (SRV), else 5222
    std::string name;               // the player's name: the nick in the room
    std::string caFile;             // empty: the system's authorities
    std::string account, password;  // empty account: SASL ANONYMOUS
};

// The game's side of the lobby, an XMPP server: log in over TLS, find the
// chat-room service, sit in the room of this network protocol with the game
// one hosts in one's presence, and pass meeting messages privately through the
// room. Stepped from the run's loop; nothing here blocks longer than a step.
class LobbyClient {
public:
    enum class State { Connecting, InRoom, Failed, Closed };
    enum class Failure { None, NoServer, Tls, Login, NameInUse, NoRooms, Lost };
    static constexpr std::size_t kMaxReceived = 64;
    // The most runs of the connection one step makes while stanzas keep coming.
    static constexpr int kRunsPerStep = 64;

    // `protocol`: the network protocol version; the room is one per version so different versions never meet.
    LobbyClient(LobbyLogin login, int protocol, std::string gameVersion);
    ~LobbyClient();
    LobbyClient(const LobbyClient&) = delete;
    LobbyClient& operator=(const LobbyClient&) = delete;

    // Runs the connection for at most `waitMs`; the first step starts connecting.
    void Step(int waitMs);
    State state() const { return state_; }
    Failure failure() const { return failure_; }
    // One line naming the server, name or host it is about.
    const std::string& error() const { return error_; }
    const std::vector<ListedPlayer>& players() const { return players_; }
    // Changes whenever players() does.
    std::uint64_t revision() const { return revision_; }
    const std::vector<IceServer>& iceServers() const { return iceServers_; }

    // Our presence in the room carries the game we host; Withdraw() takes it away.
    void Host(GameState state);
    // The game we host lets anyone watch (`watchable`), and `watchers` do now.
    void Watched(int watchers, bool watchable);
    void Withdraw();
    // A private message to `toName` through the room; false when not in the room.
    bool Send(const std::string& toName, const MeetMessage& m);
    // The next meeting message from an occupant of the room, and who sent it.
    bool Receive(std::string& fromName, MeetMessage& m);
    // Unavailable presence in the room, then the connection closes.
    void Leave();

    // libstrophe's callbacks reach the client through these.
    struct Connection;

private:
    friend struct Connection;
    void Fail(Failure failure, std::string error);
    void Connected();
    void Disconnected(int socketError, bool streamConflict);
    void Answer(xmpp_stanza_t* s);
    void Presence(xmpp_stanza_t* s);
    void Message(xmpp_stanza_t* s);
    void SendPresence();
    std::string Where() const;

    LobbyLogin login_;
    int protocol_;
    State state_ = State::Connecting;
    Failure failure_ = Failure::None;
    std::string error_;
    std::vector<ListedPlayer> players_;
    std::uint64_t revision_ = 0;
    std::vector<IceServer> iceServers_;
    std::deque<std::pair<std::string, MeetMessage>> received_;

    Connection* connection_ = nullptr;
    std::size_t stanzas_ = 0;  // stanzas handled so far: a step runs on while they come
    bool started_ = false;
    bool reached_ = false;  // the server took the connection
    bool secured_ = false;  // and TLS went through
    bool loggedIn_ = false;
    std::string tlsRefusal_;             // why the certificate was refused, when it was
    std::string room_;                   // kravolt-<protocol>@<the chat-room service>
    std::vector<std::string> services_;  // disco items still to ask whether they hold chat rooms
    int pendingInfo_ = 0;
    ListedPlayer me_;  // what our presence says: hosting, the game, its watchers
};
