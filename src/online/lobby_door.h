#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "lobby/lobby_client.h"
#include "online/link_time.h"
#include "online/lobby_screen.h"
#include "online/online_run.h"
#include "online/online_session.h"
#include "window/title_door.h"

// Behind the title's online row: the lobby screen, sitting in the lobby's room,
// and the sessions hosted or joined from there. A session that ends, or never
// starts, comes back to the screen with why, and the screen logs in anew.
//
//   Browsing --host or join--> in a session --ended, failed, or called off--> Browsing
//   Browsing --watch--> the watcher's meeting, then the live viewer --ended--> Browsing
//   Browsing --back--> the title       anywhere --the window closes--> the run ends
class LobbyDoor final : public TitleDoor {
public:
    // `lobby`: the lobby to go to (server, port, name, authority); with no
    // server the screen says how to name one. `remember`: once reached, it is
    // the one the Online row goes to in later runs.
    LobbyDoor(const OnlineOptions& lobby, LinkTime& time, bool remember);
    ~LobbyDoor() override;

    bool Enter(WindowRun& run) override;
    const TCanvas* Shown() const override { return shown_; }

private:
    using Clock = std::chrono::steady_clock;
    // One frame of the screen: false when the player went back.
    bool Browse(WindowRun& run);
    void StepLobby();
    void Connect();
    void Begin(WindowRun& run, bool hosting, const std::string& hostName);
    // Meets `hostName` as a watcher and watches its game until it ends, the
    // window closes or the run's frames are over; the screen then says why.
    void Watch(WindowRun& run, const std::string& hostName);
    // One frame of the session: true when a frame of the game ran. A session
    // over, or called off, leaves the screen to show the next frame.
    bool Play(WindowRun& run);
    void EndSession(std::string why, bool trouble);
    void Close();

    const OnlineOptions lobby_;
    LinkTime& time_;
    bool remember_;
    std::optional<LobbyScreen> screen_;
    std::unique_ptr<LobbyClient> client_;
    LobbyClient::State seen_ = LobbyClient::State::Closed;
    std::optional<Clock::time_point> retryAt_;
    OnlineOptions sessionOptions_;  // the session reads them while it lives
    std::unique_ptr<OnlineSession> session_;
    const TCanvas* shown_ = nullptr;
};
