#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// libstrophe's types, named without its header: only the lobby's sources include it.
typedef struct _xmpp_stanza_t xmpp_stanza_t;
typedef struct _xmpp_ctx_t xmpp_ctx_t;

enum class GameState { Waiting, Playing };
struct ListedPlayer {
    std::string name;
    bool hosting = false;
    GameState game = GameState::Waiting;
    std::string version;
    // A hosted game: whether it lets anyone watch, and how many do now.
    int watchers = 0;
    bool watchable = false;
    bool operator==(const ListedPlayer&) const = default;
};
// A STUN or TURN server the lobby names, with TURN credentials when it hands them out.
struct IceServer {
    bool turn = false;
    std::string host;
    int port = 3478;
    std::string transport;
    std::string username, password;
    bool operator==(const IceServer&) const = default;
};
// What two players send each other privately through the room to meet.
struct MeetMessage {
    enum class Kind { Join, Watch, Answer, Refuse, Cancel } kind = Kind::Join;
    std::string ufrag, password;          // the sender's check credentials
    std::vector<std::string> candidates;  // opaque lines of the connecting side, at most kMaxCandidates
    std::string reason;                   // Refuse: why, one line
    bool operator==(const MeetMessage&) const = default;
};

// Everything the room relays is someone else's text: each piece has a bound,
// and a stanza over any of them is dropped whole rather than cut.
namespace lobby {
inline constexpr const char* kNs = "urn:kravolt:lobby:1";
inline constexpr std::size_t kMaxName = 64;         // bytes of a nick
inline constexpr std::size_t kMaxVersion = 32;      // the game's version text
inline constexpr std::size_t kMaxCredential = 256;  // an ICE user fragment or password
inline constexpr std::size_t kMaxCandidate = 512;
inline constexpr std::size_t kMaxCandidates = 8;
inline constexpr std::size_t kMaxReason = 200;
inline constexpr std::size_t kMaxHost = 255;
inline constexpr std::size_t kMaxPlayers = 1000;
inline constexpr std::size_t kMaxServices = 32;  // disco items looked at
inline constexpr std::size_t kMaxIceServers = 8;
inline constexpr std::size_t kMaxChildren = 32;  // children of one element looked at
inline constexpr int kMaxWatchers = 8;           // watchers one host serves at once

// A name a player may take in the room: not empty, bounded, no control characters.
bool ValidName(std::string_view name);

// What one presence from `room` (the room's bare JID) says about an occupant.
struct Occupant {
    std::string nick;
    bool gone = false;     // it left the room (or changed its nick)
    bool self = false;     // the room's echo of our own presence
    bool created = false;  // our join opened the room
    bool player = false;   // it carries a game's presence (other clients are not players)
    ListedPlayer listed;
};
std::optional<Occupant> DecodeOccupant(xmpp_stanza_t* presence, const std::string& room);
// The condition of an error presence from `room` (a join refused: "conflict"
// when the nick is taken), or nothing when it is not one.
std::optional<std::string> JoinRefusal(xmpp_stanza_t* presence, const std::string& room);
// Whether a meeting message keeps to the bounds the other side reads it with.
bool ValidMeet(const MeetMessage& m);
// A meeting message from an occupant of `room`: its nick and what it says.
std::optional<std::pair<std::string, MeetMessage>> DecodeMeet(xmpp_stanza_t* message, const std::string& room);

// Answers of the server: the disco items (service JIDs), whether a service
// holds chat rooms, and the STUN and TURN servers.
std::vector<std::string> DecodeDiscoItems(xmpp_stanza_t* iq);
bool HoldsChatRooms(xmpp_stanza_t* iq);
std::vector<IceServer> DecodeIceServers(xmpp_stanza_t* iq);

// What we send: our presence in the room (`to` is room/nick; `me`'s name is
// the nick's, not sent) and a meeting message.
xmpp_stanza_t* EncodePresence(xmpp_ctx_t* ctx, const std::string& to, const ListedPlayer& me);
xmpp_stanza_t* EncodeMeet(xmpp_ctx_t* ctx, const std::string& to, const MeetMessage& m);
}  // namespace lobby
