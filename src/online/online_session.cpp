#include "online/online_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

#include "game/frame_step.h"
#include "net/link_quality.h"
#include "net/seat_input.h"
#include "records/catalogue_json.h"
#include "records/output_file.h"
#include "records/version.h"
#include "sdl/window.h"
#include "watcher/session_script.h"
#include "window/guarded_frame.h"

namespace {

// How long a frame may wait for the other side's inputs before it is shown
// late: a few milliseconds stretch the frame rather than stop the game.
constexpr int kStretchMs = 8;
constexpr auto kOverlayEvery = std::chrono::milliseconds(500);
constexpr auto kNoticeFor = std::chrono::seconds(6);

// `strangers`: datagrams thrown away before the link saw them, from anyone but the player met.
std::string Status(const EnetLink& link, const RollbackSession& session, long rerunPerSecond, int delay, double frameMs,
                   long strangers) {
    std::ostringstream line;
    line << "ping " << (link.PingMs() < 0 ? std::string("-") : std::to_string(link.PingMs())) << " ms (jitter "
         << link.JitterMs() << ")   ";
    const int ahead = FramesAhead(session.Frame(), session.ConfirmedFrame(), delay, link.PingMs(), frameMs);
    line << std::abs(ahead) << (std::abs(ahead) == 1 ? " frame " : " frames ") << (ahead < 0 ? "behind" : "ahead");
    line << "   rollback " << rerunPerSecond << " frames/s (deepest " << session.figures().DeepestRollback
         << ")   delay " << delay;
    const std::string advice = DelayAdvice(delay, SuggestedDelay(delay, link.PingMs(), link.JitterMs(), frameMs));
    if (!advice.empty()) line << " (" << advice << ")";
    const long dropped = link.Dropped() + session.figures().Refused + strangers;
    if (dropped > 0) line << "   dropped " << dropped;
    if (link.OverLimits() > 0) line << " (" << link.OverLimits() << " over the limits)";
    if (link.Watching() > 0) line << "   " << link.Watching() << " watching";
    return line.str();
}

// The session's log, for a replay of it headless; false with a message when it cannot be written.
bool WriteLog(const RollbackSession& session, const std::string& file) {
    OutputFile out;
    if (!out.Open(file)) return false;
    WriteSessionScript(session, *out.stream());
    return out.Close();
}

// The session's log where the games went out of step, under a name of its own: an
// earlier one is never replaced, and the file appears whole or not at all. The
// name it went under, or empty after a message when it could not be written.
std::string WriteDesyncLog(const RollbackSession& session, int seat) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string stem = "kravolt-desync-player" + std::to_string(seat + 1) + "-" + stamp;
    // Two logs in one second take numbers; a hundred is more than any folder holds from one player.
    std::vector<std::string> names;
    for (int n = 1; n <= 100; ++n) names.push_back(stem + (n > 1 ? "-" + std::to_string(n) : "") + ".txt");
    OutputFile out;
    if (!out.Open(names.front())) return "";
    WriteSessionScript(session, *out.stream());
    return out.CloseUnderNewName(names);
}

// Every local input of the frames up to the session's end, then the goodbye naming it.
void SayGoodbye(EnetLink& link, const RollbackSession& session, std::int64_t outOfStepFrame = 0) {
    for (InputPacket p = session.MakePacket(); p.Count > 0 && p.First < session.End();
         p = session.PacketFrom(p.First + p.Count))
        link.SendFinal(p);
    link.Goodbye(session.End(), outOfStepFrame);
}

void Refused(const std::string& why) { std::cerr << "kravolt: refused the player at " << why << "\n"; }

void WatcherNews(const std::string& news) { std::cerr << "kravolt: " << news << "\n"; }

}  // namespace

OnlineSession::OnlineSession(WindowRun& run, const OnlineOptions& online, const std::string& recordFile,
                             std::unique_ptr<LobbyClient> lobby)
    : run_(run),
      online_(online),
      recordFile_(recordFile),
      receive_([this](const InputPacket& packet) { Receive(packet); }),
      lobby_(std::move(lobby)) {}

OnlineSession::~OnlineSession() = default;

bool OnlineSession::Open() {
    std::string error;
    const LinkSimulation sim{online_.simLatencyMs, online_.simLossPercent};
    const bool lobby = !online_.lobbyServer.empty();
    link_ = online_.hosting ? EnetLink::Listen(online_.port, sim, error)
            : lobby         ? EnetLink::Open(sim, error)
                            : EnetLink::Connect(online_.joinHost, online_.port, sim, error);
    if (!link_) {
        Fail(error);
        return false;
    }
    const std::string version = kProgramVersion;
    const std::string catalogue = CatalogueText();
    offer_ = Offer{TextHash(version.data(), version.size()), TextHash(catalogue.data(), catalogue.size()),
                   online_.delay, 1000.0 / run_.Fps()};
    run_.window().SetOverlay(online_.hosting ? "waiting for a player on UDP port " + std::to_string(online_.port)
                             : lobby ? "joining " + online_.joinHost + " through the lobby " + online_.lobbyServer
                                     : "joining " + online_.joinHost + ":" + std::to_string(online_.port));
    // The router is asked beside the window; what it answered joins the line once it has.
    if (online_.hosting) router_.emplace(link_->Port(), online_.askRouter);
    if (lobby) {
        meeting_ = std::make_unique<LobbyMeeting>(online_, *link_, router_ ? &*router_ : nullptr, std::move(lobby_));
        if (!online_.hosting) state_ = State::Meeting;
    }
    return true;
}

bool OnlineSession::Step() {
    switch (state_) {
    case State::Meeting:
        Meet();
        return false;
    case State::Handshaking:
        Handshake();
        return false;
    case State::Playing:
    case State::Ending:
        // The lobby is heard once a frame, without waiting: its listing says the
        // game is under way, and later joiners are told so.
        if (meeting_) {
            meeting_->Step();
            // The listing follows the host's watchers as they come and go.
            meeting_->Watching(link_->Watching(), online_.watchersAllowed && online_.maxWatchers > 0);
        }
        Hear();
        if (state_ != State::Offline) return Advance();
        return PlayAlone();  // the session ended this frame: the game at one keyboard runs it
    case State::Offline:
        return PlayAlone();
    case State::Failed:
        break;
    }
    return false;
}

void OnlineSession::Meet() {
    switch (meeting_->Step()) {
    case LobbyMeeting::State::Failed:
        Fail(meeting_->Error());
        return;
    case LobbyMeeting::State::Met:
        break;
    default:
        return;
    }
    // The host learns the way from the connection itself: both sides name the same one.
    const Endpoint host = meeting_->Remote();
    if (!link_->ConnectTo(host.ip, host.port, std::uint32_t(meeting_->ChosenPath()) + 1)) {
        Fail("cannot connect to " + EndpointText(host));
        return;
    }
    run_.window().SetOverlay("joining " + online_.joinHost + " through " + PathName(meeting_->ChosenPath()));
    state_ = State::Handshaking;
}

void OnlineSession::SayConnected() {
    Path path = meeting_->ChosenPath();
    if (online_.hosting) {
        const std::uint32_t said = link_->PeerConnectData();
        if (said >= 1 && said <= std::uint32_t(Path::Relay) + 1) path = Path(said - 1);
    }
    // The handshake timed the round trip: what a relay adds is seen at once.
    std::printf("connected to %s through %s in %.1f s, ping %d ms\n", meeting_->PeerName().c_str(), PathName(path),
                meeting_->SecondsSinceAsked(), std::max(link_->PingMs(), 0));
    path_ = std::string(PathName(path)) + "   ";
    std::fflush(stdout);
    meeting_->Playing();
}

void OnlineSession::Handshake() {
    if (meeting_) {
        const LobbyMeeting::State was = meeting_->state();
        const LobbyMeeting::State now = meeting_->Step();
        if (now == LobbyMeeting::State::Failed) {
            Fail(meeting_->Error());
            return;
        }
        if (was == LobbyMeeting::State::Lobby && now != was) {
            const std::string listed = "listed in the lobby " + online_.lobbyServer + " as " + online_.name;
            std::cerr << "kravolt: " << listed << "\n";
            run_.window().SetOverlay("waiting for a player: " + listed);
        }
    }
    if (router_ && router_->Answers() != routerAnswers_) {
        routerAnswers_ = router_->Answers();
        run_.window().SetOverlay("waiting for a player: " + router_->Line());
    }
    std::string message;
    switch (link_->StepHandshake(offer_, delay_, message, Refused)) {
    case EnetLink::Handshaking::Going:
        return;
    case EnetLink::Handshaking::Failed:
        Fail("cannot play online: " + message);
        return;
    case EnetLink::Handshaking::Playing:
        break;
    }
    const int localSeat = online_.hosting ? 0 : 1;
    // Both computers, and every watcher, start the shared game new: a window
    // that came through the title and the lobby screen holds that title's
    // settings and music, which the other side's window need not share.
    run_.RestartGame();
    session_ = std::make_unique<RollbackSession>(run_.game(), run_.view(), RunVersusFrame, localSeat, delay_,
                                                 run_.audio(), run_.clock());
    // Seat 1 is the host's.
    const std::string me = meeting_ ? online_.name : "player " + std::to_string(localSeat + 1);
    const std::string other = meeting_ ? meeting_->PeerName() : "player " + std::to_string(2 - localSeat);
    const std::string seats[2] = {localSeat == 0 ? me : other, localSeat == 0 ? other : me};
    replay_ = std::make_unique<OnlineReplay>(run_.game(), seats);
    lastInput_ = Clock::now();
    std::cerr << "kravolt: playing online as player " << localSeat + 1 << ", input delay " << delay_ << "\n";
    if (online_.hosting)
        link_->ServeWatchers({online_.watchersAllowed, online_.maxWatchers, online_.watchDelayFrames}, WatcherNews);
    if (meeting_) SayConnected();
    nextStatus_ = Clock::now();
    state_ = State::Playing;
}

void OnlineSession::Receive(const InputPacket& packet) {
    const std::int64_t before = session_->ConfirmedFrame();
    session_->Receive(packet);
    if (session_->ConfirmedFrame() > before) lastInput_ = Clock::now();
}

void OnlineSession::Wait(int ms) {
    if (Linked()) link_->Service(ms, receive_);
}

SessionNews OnlineSession::News(EnetLink::Event event) const {
    return SessionNews{event,
                       session_->Desynced(),
                       link_->PeerLastFrame(),
                       session_->End(),
                       !session_->CanAdvance() && !session_->EndReached(),
                       Clock::now() - lastInput_};
}

void OnlineSession::Hear() {
    EnetLink::Event event = link_->Service(0, receive_);
    // Too far ahead of the other side: wait a little for its inputs within this frame.
    for (const auto until = Clock::now() + std::chrono::milliseconds(kStretchMs);
         event == EnetLink::Event::None && !session_->CanAdvance() && !session_->EndReached() && Clock::now() < until;)
        event = link_->Service(1, receive_);
    switch (TurnWhilePlaying(News(event))) {
    case SessionTurn::OutOfStep:
        StopOutOfStep();
        return;
    case SessionTurn::PeerLeft:
        session_->EndAfter(link_->PeerLastFrame());
        endWhy_ = "the other player left the game after frame " + std::to_string(session_->End());
        state_ = State::Ending;
        break;
    case SessionTurn::HungUp:
        EndAtConfirmed("the other computer hung up without a goodbye");
        break;
    case SessionTurn::Silent:
        EndAtConfirmed("the other player sent no new input for 3 s");
        break;
    case SessionTurn::PlayOn:
        break;
    }
    if (session_->EndReached()) {
        session_->Finish();
        SayGoodbye(*link_, *session_);
        EndWatchers();
        link_->Hangup();
        run_.Present();
        GoOffline(endWhy_);
    }
}

void OnlineSession::EndAtConfirmed(const std::string& why) {
    session_->EndAfter(session_->ConfirmedFrame() + 1);
    endWhy_ = why + "; the session ended after frame " + std::to_string(session_->End()) +
              ", the last one both players' inputs are known of";
    state_ = State::Ending;
}

void OnlineSession::StopOutOfStep() {
    const std::int64_t at = session_->Desynced() ? session_->DesyncFrame() : link_->OutOfStepFrame();
    const std::string log = WriteDesyncLog(*session_, online_.hosting ? 0 : 1);
    std::ostringstream why;
    why << "the two computers went out of step at frame " << at;
    if (!log.empty()) why << "; the session's inputs are in " << log << " (kravolt --headless --versus --script)";
    session_->EndAfter(session_->Frame());
    SayGoodbye(*link_, *session_, at);
    EndWatchers();
    link_->Hangup();
    GoOffline(why.str());
}

void OnlineSession::Fail(const std::string& why) {
    std::cerr << "kravolt: " << why << "\n";
    why_ = why;
    state_ = State::Failed;
}

// Ends the session with one message; the window goes back to the title and plays on at one keyboard.
void OnlineSession::GoOffline(const std::string& why) {
    std::cerr << "kravolt: " << why << "\n";
    why_ = why;
    SaveFights();
    if (!recordFile_.empty() && !WriteLog(*session_, recordFile_)) exitCode_ = 1;
    state_ = State::Offline;
    session_.reset();
    if (meeting_) meeting_->Leave();
    link_.reset();
    meeting_.reset();
    run_.RestartGame();
    run_.window().SetOverlay(why);
    noticeUntil_ = Clock::now() + kNoticeFor;
}

bool OnlineSession::Advance() {
    // Shown again as it was while it cannot advance: the other side is behind.
    const bool ran = session_->CanAdvance();
    if (ran) {
        run_.ReadInput();
        session_->Advance(ReadLocalSeat(run_.input()));
        // An end is never put further back than the states the session keeps:
        // frames before those are the session's whatever end the two agree on.
        ReplayUpTo(session_->Frame() - kStateRing);
    }
    link_->Send(session_->MakePacket());
    if (online_.hosting) link_->FeedWatchers(*session_);
    if (Clock::now() >= nextStatus_) ShowStatus();
    return ran;
}

void OnlineSession::ShowStatus() {
    const long rerun = session_->figures().RerunFrames;
    run_.window().SetOverlay(path_ + Status(*link_, *session_, (rerun - lastRerun_) * 1000 / kOverlayEvery.count(),
                                            delay_, 1000.0 / run_.Fps(), meeting_ ? meeting_->Strangers() : 0));
    lastRerun_ = rerun;
    nextStatus_ = Clock::now() + kOverlayEvery;
}

bool OnlineSession::PlayAlone() {
    run_.ReadInput();
    RunFrame(run_.game(), run_.devices(), run_.Frame());
    if (noticeUntil_ && Clock::now() >= *noticeUntil_) {
        run_.window().SetOverlay("");
        noticeUntil_.reset();
    }
    return true;
}

// The session ends after this side's last frame, or earlier where the other
// side already stopped, once the other side's inputs up to there are in.
void OnlineSession::Leave() {
    if (!Linked()) return;
    state_ = State::Ending;
    session_->EndAfter(session_->Frame());
    SayGoodbye(*link_, *session_);
    while (!session_->EndReached()) {
        const EnetLink::Event event = link_->Service(10, receive_);
        const SessionTurn turn = TurnWhileLeaving(News(event));
        if (turn == SessionTurn::PeerLeft)
            session_->EndAfter(link_->PeerLastFrame());
        else if (turn != SessionTurn::PlayOn)
            session_->EndAfter(session_->ConfirmedFrame() + 1);
    }
    session_->Finish();
    EndWatchers();
    link_->Hangup();
    run_.Present();
    if (!recordFile_.empty() && !WriteLog(*session_, recordFile_)) exitCode_ = 1;
    SaveFights();
    state_ = State::Offline;
    if (meeting_) meeting_->Leave();
}

// The watchers see the session to the end the players agreed on, then its goodbye.
void OnlineSession::EndWatchers() {
    if (online_.hosting) link_->EndWatchers(*session_);
}

void OnlineSession::ReplayUpTo(std::int64_t frames) {
    SeatInput seat1, seat2;
    while (replay_->Frames() < frames && session_->InputsOf(replay_->Frames(), seat1, seat2))
        replay_->Play(seat1, seat2);
}

void OnlineSession::SaveFights() {
    if (!replay_) return;
    ReplayUpTo(session_->End());
    replay_->Close();
    replay_.reset();
}
