/*
 * Runs the lobby screen, and the sessions started from it, one window frame at a time. In each
 * frame Enter either steps the live session through Play or, when none was live at the start of
 * the frame, runs Browse. Browse polls the lobby client and hands the player's presses to the
 * screen. Host and Join move the logged-in client into a new OnlineSession, and Watch runs the
 * watcher's meeting and the live viewer in a loop of its own. EndSession and Close clear
 * `time_.session` before the session goes, and EndSession logs in again.
 */
#include "online/lobby_door.h"

#include <iostream>

#include "game/frame_step.h"
#include "net/enet_link.h"
#include "online/lobby_meeting.h"
#include "sdl/menu_screen.h"
#include "settings/lobby_settings.h"
#include "settings/window_settings.h"
#include "watcher/live_watch.h"

namespace {

// A lobby that went away, or did not answer, is tried again after this long.
constexpr auto kRetryAfter = std::chrono::seconds(10);

}  // namespace

LobbyDoor::LobbyDoor(const OnlineOptions& lobby, LinkTime& time, bool remember)
    : lobby_(lobby), time_(time), remember_(remember) {}

LobbyDoor::~LobbyDoor() { Close(); }

bool LobbyDoor::Enter(WindowRun& run) {
    screen_.emplace(LobbyAddress(lobby_), lobby_.name);
    shown_ = nullptr;
    run.window().SetOverlay("");
    Connect();
    bool back = false;
    // `inSession` is read before Play runs, so a session that ends inside Play does not pass its
    // presses to Browse in the same frame.
    while (!back && run.window().PumpEvents()) {
        // The screen's frames count towards --exit-after, as the game's do.
        // A session that ends this frame leaves its presses behind: they were its own.
        const bool inSession = session_ != nullptr;
        const bool ran = inSession ? Play(run) : true;
        back = !inSession && !Browse(run);
        // Going back skips EndFrame, and any other frame counts as run only when a game frame ran.
        if (!back && run.EndFrame(ran)) break;
    }
    Close();
    // Only on back is `shown_` cleared; otherwise the last drawn lobby canvas stays what Shown
    // reports.
    if (back) shown_ = nullptr;
    return back;
}

void LobbyDoor::Connect() {
    // A pending retry is cleared so it cannot start a second login.
    retryAt_.reset();
    // With no server or name no client is made and `retryAt_` stays empty, so StepLobby never
    // tries again.
    if (lobby_.lobbyServer.empty() || lobby_.name.empty()) {
        screen_->SetStatus("no lobby yet: start kravolt once with --lobby SERVER --name NAME", true);
        return;
    }
    client_ = NewLobbyClient(lobby_);
    // `seen_` starts at Closed, so any other first state of the new client gets its status line.
    seen_ = LobbyClient::State::Closed;
}

// Polls the client without waiting, and acts only when its state differs from the last one seen.
void LobbyDoor::StepLobby() {
    if (!client_) {
        if (retryAt_ && Clock::now() >= *retryAt_) Connect();
        return;
    }
    client_->Step(0);
    const LobbyClient::State now = client_->state();
    if (now == seen_) return;
    seen_ = now;
    switch (now) {
    case LobbyClient::State::Connecting:
        screen_->SetStatus("connecting to the lobby " + LobbyAddress(lobby_));
        break;
    case LobbyClient::State::InRoom:
        screen_->SetStatus("in the room: join a waiting game, watch one under way, or host one");
        std::cerr << "kravolt: in the lobby " << LobbyAddress(lobby_) << " as " << lobby_.name << "\n";
        if (remember_) {
            // Cleared before saving, so the settings are written at most once per door, even when
            // saving fails.
            remember_ = false;
            std::string error;
            if (!SaveLobbySettings({WindowSettingsPath(), LobbyAddress(lobby_), lobby_.name, {}}, error))
                std::cerr << "kravolt: " << error << "\n";
        }
        break;
    case LobbyClient::State::Failed: {
        const LobbyClient::Failure failure = client_->failure();
        // A name in use or a refused certificate stays so until the player changes something.
        const bool retry = failure == LobbyClient::Failure::Lost || failure == LobbyClient::Failure::NoServer;
        screen_->SetStatus(client_->error() + (retry ? "; trying again in 10 s" : ""), true);
        // A lost or unreachable lobby fails at time t, then from t+10 s StepLobby's next frame
        // calls Connect.
        if (retry) retryAt_ = Clock::now() + kRetryAfter;
        // With no client, Browse lists nobody until a retry or a new session's end makes one.
        client_.reset();
        break;
    }
    case LobbyClient::State::Closed:
        client_.reset();
        break;
    }
}

bool LobbyDoor::Browse(WindowRun& run) {
    StepLobby();
    // Static, so the list it refers to outlives the call.
    static const std::vector<ListedPlayer> kNobody;
    screen_->Show(client_ ? client_->players() : kNobody, client_ ? client_->revision() : 0,
                  client_ && client_->state() == LobbyClient::State::InRoom);
    for (const platform::Press& press : run.window().Presses()) {
        switch (screen_->Handle(press)) {
        case LobbyScreen::Choice::Back:
            return false;
        case LobbyScreen::Choice::Host:
            Begin(run, true, "");
            // True even when Begin's Open failed: EndSession has then already put the reason on
            // the screen.
            return true;
        case LobbyScreen::Choice::Join:
            Begin(run, false, screen_->Chosen());
            return true;
        case LobbyScreen::Choice::Watch:
            Watch(run, screen_->Chosen());
            return true;
        case LobbyScreen::Choice::None:
            break;
        }
    }
    LoopMusic(run.game(), run.devices());  // the title's music plays on under the screen
    run.window().Present(screen_->Draw(), crArrow);
    shown_ = &screen_->Canvas();
    return true;
}

void LobbyDoor::Begin(WindowRun& run, bool hosting, const std::string& hostName) {
    sessionOptions_ = lobby_;
    sessionOptions_.hosting = hosting;
    sessionOptions_.joinHost = hostName;
    // The screen's switch only ever closes the door: a --no-spectators run stays closed.
    sessionOptions_.watchersAllowed = lobby_.watchersAllowed && screen_->Watchers();
    // The client already in the room goes with the session: no second login.
    session_ = std::make_unique<OnlineSession>(run, sessionOptions_, "", std::move(client_));
    if (!session_->Open()) {
        EndSession(session_->Why(), true);
        return;
    }
    // LinkTime waits on the session's link only once it has opened.
    time_.session = session_.get();
}

void LobbyDoor::Watch(WindowRun& run, const std::string& hostName) {
    sessionOptions_ = lobby_;
    sessionOptions_.hosting = false;
    sessionOptions_.watchOnly = true;
    sessionOptions_.joinHost = hostName;
    std::string error;
    // A watcher needs no OnlineSession: its own link carries the meeting's checks and then the
    // game.
    std::unique_ptr<EnetLink> link = EnetLink::Open(LinkSimulation{lobby_.simLatencyMs, lobby_.simLossPercent}, error);
    if (!link) {
        screen_->SetStatus(error, true);
        return;
    }
    {
        // The client already in the room goes with the meeting; the link goes after the meeting that takes its checks.
        LobbyMeeting meeting(sessionOptions_, *link, nullptr, std::move(client_));
        run.window().SetOverlay("watching " + hostName + ": finding the way through the lobby");
        // One frame per pass until the checks choose a path; Escape or B leaves the lobby at once.
        for (bool met = false; !met;) {
            if (!run.window().PumpEvents()) return;
            for (const platform::Press& press : run.window().Presses()) {
                const MenuMove move = MenuMoveOf(press);
                if (move == MenuMove::Cancel || move == MenuMove::Back) {
                    meeting.Leave();
                    EndSession("stopped watching " + hostName, false);
                    return;
                }
            }
            switch (meeting.Step()) {
            case LobbyMeeting::State::Failed:
                EndSession("cannot watch: " + meeting.Error(), true);
                return;
            case LobbyMeeting::State::Met: {
                const Endpoint host = meeting.Remote();
                if (!link->ConnectTo(host.ip, host.port, std::uint32_t(meeting.ChosenPath()) + 1)) {
                    meeting.Leave();
                    EndSession("cannot watch: cannot connect to " + EndpointText(host), true);
                    return;
                }
                met = true;
                break;
            }
            default:
                break;
            }
            run.Present();
            // Meeting frames count as no game frame ran; a true result means the run's frames are
            // over.
            if (run.EndFrame(false)) return;
        }
        LiveWatch watch;
        watch.host = hostName;
        watch.seats[0] = hostName;
        // The meeting is stepped while watching, so the lobby connection and its checks keep
        // running.
        const LiveWatchEnd end = WatchLive(run, *link, watch, [&meeting] { meeting.Step(); });
        meeting.Leave();
        // The title behind the screen comes back new, as after a session played.
        run.RestartGame();
        EndSession(end.why.empty() ? "stopped watching " + hostName : end.why,
                   end.how == LiveWatchEnd::How::Refused || end.how == LiveWatchEnd::How::Failed);
    }
    run.window().SetOverlay("");
}

bool LobbyDoor::Play(WindowRun& run) {
    using State = OnlineSession::State;
    // Until the two play, Escape or B calls the meeting off.
    if (!session_->Linked() && session_->state() != State::Offline) {
        for (const platform::Press& press : run.window().Presses()) {
            const MenuMove move = MenuMoveOf(press);
            if (move == MenuMove::Cancel || move == MenuMove::Back) {
                EndSession(
                    sessionOptions_.hosting ? "no longer hosting" : "stopped joining " + sessionOptions_.joinHost,
                    false);
                // False: no game frame ran this frame.
                return false;
            }
        }
    }
    const bool ran = session_->Step();
    if (session_->state() == State::Failed || session_->state() == State::Offline) {
        // Offline is a plain ending; only Failed is marked as trouble.
        EndSession(session_->Why(), session_->state() == State::Failed);
        return false;
    }
    run.Present();
    // While the session plays, Shown reports nothing of the lobby screen.
    shown_ = nullptr;
    return ran;
}

void LobbyDoor::EndSession(std::string why, bool trouble) {
    // Cleared before the reset, so LinkTime never waits on a destroyed session.
    time_.session = nullptr;
    session_.reset();
    screen_->SetStatus(std::move(why), trouble);
    Connect();
}

void LobbyDoor::Close() {
    if (session_) {
        // The session leaves before it is destroyed, and its client with it.
        session_->Leave();
        time_.session = nullptr;
        session_.reset();
    }
    // A client still in the room leaves before it is dropped.
    if (client_) client_->Leave();
    client_.reset();
}
