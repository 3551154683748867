#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/enet_link.h"
#include "net/port_mapping.h"
#include "net/rollback_session.h"
#include "online/lobby_meeting.h"
#include "online/online_run.h"
#include "online/session_turn.h"
#include "watcher/online_replay.h"
#include "window/window_run.h"

// This window's side of an online game, one step a window frame. It owns the
// link, the router's port mapping, the rollback session and the status line.
//
//   Meeting --the joiner found the way to the host (through a lobby)--> Handshaking
//   Handshaking --the two agree--> Playing --the end is known--> Ending --reached--> Offline
//   Handshaking --they cannot--> Failed           Playing, Ending --out of step--> Offline
//   Playing, Ending --this window closes (Leave)--> Offline
//
// The end is known when the other side says goodbye, the link is lost, or the
// other side's inputs stop for 3 s; the session then ends on a frame both sides
// run, and the window goes back to the title to play on at one keyboard.
class OnlineSession {
public:
    enum class State {
        Meeting,      // through a lobby: the joiner finds the way to the host
        Handshaking,  // the host waits for a joiner; the joiner for the host's answer
        Playing,      // both sides run the shared game
        Ending,       // the session's last frame is known: it plays on, or goes back, to it
        Offline,      // the session is over: the window plays at one keyboard
        Failed,       // the two could not play: the run ends
    };

    // `recordFile`: where the session's log goes once it ends; empty for none.
    // `lobby`: through a lobby, a client already in its room, or null to log in anew.
    OnlineSession(WindowRun& run, const OnlineOptions& online, const std::string& recordFile,
                  std::unique_ptr<LobbyClient> lobby = nullptr);
    ~OnlineSession();
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    // Opens the link and, on the host, asks the router beside the window. False
    // after one message on standard error when the port cannot be had or the host not found.
    bool Open();
    // One window frame: a step of the handshake, a frame of the session, or a
    // frame of the game at one keyboard. True when a frame of the game ran.
    bool Step();
    // This window closes: the session ends after the last frame it ran, on both
    // sides, once the other side's inputs up to there are in.
    void Leave();
    // Hears the link for up to `ms` between frames while the session runs.
    void Wait(int ms);

    State state() const { return state_; }
    bool Linked() const { return state_ == State::Playing || state_ == State::Ending; }
    // Why the two could not play (Failed), or why the session ended (Offline).
    const std::string& Why() const { return why_; }
    // 1 when a log of the session could not be written.
    int ExitCode() const { return exitCode_; }

private:
    void Meet();
    void Handshake();
    // The session's first frame: what the meeting found is said once.
    void SayConnected();
    // The link's news of the frame, and what it does to the session.
    void Hear();
    bool Advance();
    bool PlayAlone();
    SessionNews News(EnetLink::Event event) const;
    void Receive(const InputPacket& packet);
    void EndAtConfirmed(const std::string& why);
    void StopOutOfStep();
    void GoOffline(const std::string& why);
    void Fail(const std::string& why);
    void ShowStatus();
    void EndWatchers();
    // The session's frames before `frames` whose inputs both sides have, played
    // again for the replays; the fights among them are saved as they end.
    void ReplayUpTo(std::int64_t frames);
    // The session is over: its fights to its end into the replays folder.
    void SaveFights();

    using Clock = std::chrono::steady_clock;

    WindowRun& run_;
    const OnlineOptions& online_;
    const std::string recordFile_;
    const std::function<void(const InputPacket&)> receive_;
    // Before the link, which uses it while it lives.
    std::unique_ptr<LobbyClient> lobby_;  // handed to the meeting once the link is open
    std::unique_ptr<LobbyMeeting> meeting_;
    std::unique_ptr<EnetLink> link_;
    std::optional<PortMapping> router_;  // after the link: given back before it closes
    int routerAnswers_ = 0;
    Offer offer_;
    int delay_ = 0;
    std::string path_;  // through a lobby: the way the two found, as the status line begins
    std::unique_ptr<RollbackSession> session_;
    std::unique_ptr<OnlineReplay> replay_;
    State state_ = State::Handshaking;
    std::string endWhy_;  // why the session ends where it does, once that is known
    Clock::time_point lastInput_;
    Clock::time_point nextStatus_;
    long lastRerun_ = 0;
    std::optional<Clock::time_point> noticeUntil_;
    std::string why_;
    int exitCode_ = 0;
};
