/*
 * Follows a players' session live as a watcher. After a handshake offering this program's version
 * and catalogue, each window frame reads the host's packets into a WatchLog. DecideWatchTick then
 * picks the state and how many frames to run, and those frames run through the versus game from
 * the logged inputs, silently while catching up. Each frame ends with the viewer strip and, at
 * most every half second, a status line. Only play/pause and leave act here. At the end the link
 * is hung up unless the session is over, the online replay is closed and the record is written.
 */
#include "watcher/live_watch.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>

#include "net/host_handshake.h"
#include "records/catalogue_json.h"
#include "records/output_file.h"
#include "records/version.h"
#include "replays/held_input.h"
#include "viewer/viewer_keys.h"
#include "viewer/viewer_screen.h"
#include "watcher/online_replay.h"
#include "watcher/session_script.h"
#include "watcher/watch_log.h"
#include "watcher/watch_rules.h"
#include "window/guarded_frame.h"

namespace {

using Clock = std::chrono::steady_clock;
// The status overlay is rewritten at most this often.
constexpr auto kStatusEvery = std::chrono::milliseconds(500);

// After frames run in silence: the music the game's view holds now.
void ResumeMusic(WindowRun& run) {
    platform::AudioDevice& audio = run.audio();
    audio.musicStop();
    audio.effect(nullptr, 0);
    audio.musicClose();
    const TMediaPlayer& music = run.view().Music;
    if (music.FileName.empty()) return;
    audio.musicOpen(music.FileName);
    if (run.game().Settings.MusicOn == 1) audio.musicPlay();
}

// How far behind is rounded to the nearest second: 90 frames give (90 + 30) / 60 = 2 s, and 29
// frames give 0 s.
std::string StatusLine(const std::string& host, const WatchFigures& f, int watching) {
    std::ostringstream line;
    const std::int64_t behind = FramesBehind(f);
    line << "watching " << host << "   " << (behind + 30) / 60 << " s behind the players (frame " << f.Shown << " of "
         << f.Shown + behind << ")";
    if (watching > 0) line << "   " << watching << " watching";
    return line.str();
}

// Telling a refusal apart lets the caller show it as one rather than as a failure.
bool Refusal(const std::string& message) {
    return message == RejectText(RejectReason::NoWatchers) || message == RejectText(RejectReason::WatchersFull);
}

// Two Devices share one keyboard: shown_ sounds through the window's audio and clock, while
// silent_ sounds through quiet_ and times by NoClock. RunOne picks one per frame.
class Watcher {
public:
    // quiet_ and keys_ are declared before shown_ and silent_, so they are built before the
    // devices that take them.
    Watcher(WindowRun& run, EnetLink& link, const LiveWatch& watch)
        : run_(run),
          link_(link),
          watch_(watch),
          quiet_(run.audio()),
          shown_(run.view(), keys_, run.audio(), run.clock()),
          silent_(run.view(), keys_, quiet_, platform::NoClock()) {
        // Named as the players name them when they do not know each other's names.
        for (int seat = 0; seat < 2; ++seat) {
            // strip_ points into seats_, which lives as long as it does.
            seats_[seat] = watch.seats[seat].empty() ? "player " + std::to_string(seat + 1) : watch.seats[seat];
            strip_.Seats[seat] = &seats_[seat];
        }
        strip_.Picture = &run.view().BackBuffer;
    }

    LiveWatchEnd Run(const std::function<void()>& eachFrame) {
        // If the handshake fails, replay_ is never made and the run returns before the ending
        // steps.
        if (LiveWatchEnd failed; !Handshake(eachFrame, failed)) return failed;
        replay_ = std::make_unique<OnlineReplay>(run_.game(), seats_);
        const std::function<void(const WatchPacket&)> receive = [this](const WatchPacket& p) { log_.Take(p); };
        platform::Window& window = run_.window();
        // Left stands unless the window closes or a tick ends the session.
        LiveWatchEnd end{LiveWatchEnd::How::Left, ""};
        for (;;) {
            if (!window.PumpEvents()) {
                end.how = LiveWatchEnd::How::Closed;
                break;
            }
            if (eachFrame) eachFrame();
            bool left = false;
            // Every press of the batch is handled before leaving, so a pause in the same batch
            // still toggles.
            for (const platform::Press& press : window.Presses()) {
                const ViewerAction action = ViewerActionOf(press);
                if (action == ViewerAction::PlayPause) paused_ = !paused_;
                if (action == ViewerAction::Leave) left = true;
            }
            if (left) break;
            // Once the host is gone, nothing more is read; frames still run from the log to its
            // end.
            if (!over_) Hear(receive);
            // The figures are taken before this tick's frames run, so Shown is the count already
            // shown.
            const WatchFigures figures{frames_, log_.Frames(), log_.PlayersFrame(), delay_,
                                       paused_, over_,         watch_.exitAfter};
            const WatchTick tick = DecideWatchTick(state_, figures);
            if (tick.State == WatchState::Ended) {
                end = Ending(figures);
                break;
            }
            // Coming out of catching up plays the music the view holds now, while going back into
            // it silences the speakers.
            if (state_ == WatchState::CatchingUp && tick.State == WatchState::Live) ResumeMusic(run_);
            if (state_ == WatchState::Live && tick.State == WatchState::CatchingUp) {
                run_.audio().musicStop();
                run_.audio().effect(nullptr, 0);
            }
            state_ = tick.State;
            for (int n = 0; n < tick.Frames; ++n) RunOne(tick.Silent);
            // A pause holds the sound where it is, to go on from there.
            if (run_.mixer()) run_.mixer()->Hold(paused_);
            Show(figures);
            // Its result is not used: an --exit-after limit reaches the ticks through the Limit
            // figure instead.
            run_.EndFrame(false);
        }
        if (run_.mixer()) run_.mixer()->Hold(false);
        // A host that already ended the session is not hung up on.
        if (!over_) link_.Hangup();
        replay_->Close();
        end.recordWritten = WriteRecord();
        return end;
    }

private:
    bool Handshake(const std::function<void()>& eachFrame, LiveWatchEnd& failed) {
        const std::string version = kProgramVersion;
        const std::string catalogue = CatalogueText();
        // The offer carries hashes of the version and catalogue texts and a frame's length in
        // milliseconds at the run's pace.
        Offer offer{TextHash(version.data(), version.size()), TextHash(catalogue.data(), catalogue.size()), -1,
                    1000.0 / run_.Fps()};
        offer.Watching = true;
        run_.window().SetOverlay("watching " + watch_.host + ": waiting for the host's answer");
        for (;;) {
            if (!run_.window().PumpEvents()) {
                failed = {LiveWatchEnd::How::Closed, ""};
                return false;
            }
            if (eachFrame) eachFrame();
            std::string message;
            // On Playing, delay_ holds how many frames behind the players the watcher runs.
            switch (link_.StepHandshake(offer, delay_, message)) {
            case EnetLink::Handshaking::Playing:
                std::cerr << "kravolt: watching " << watch_.host << ", " << delay_ << " frames behind the players\n";
                state_ = WatchState::Live;
                return true;
            case EnetLink::Handshaking::Failed:
                std::cerr << "kravolt: cannot watch: " << message << "\n";
                failed = {Refusal(message) ? LiveWatchEnd::How::Refused : LiveWatchEnd::How::Failed, message};
                state_ = WatchState::Failed;
                return false;
            case EnetLink::Handshaking::Going:
                break;
            }
            // The window is presented and the frame ended while waiting, so it goes on drawing and
            // pacing.
            run_.Present();
            run_.EndFrame(false);
        }
    }

    void Hear(const std::function<void(const WatchPacket&)>& receive) {
        // No event returns before the note, so the note is set only once the session is over.
        switch (link_.Watch(0, receive)) {
        case EnetLink::Event::Left:
            over_ = true;
            lost_ = false;
            break;
        case EnetLink::Event::Lost:
        case EnetLink::Event::OutOfStep:
            over_ = true;
            lost_ = true;
            break;
        case EnetLink::Event::None:
            return;
        }
        strip_.Note = lost_ ? "the host went away: playing what it sent" : "the session ended: playing to its end";
    }

    void RunOne(bool silent) {
        // The inputs of frame frames_ (counted from 0) fill keys_ before the count goes up. The
        // first call reads frame 0 and runs the game's frame 1.
        log_.InputsOf(frames_, keys_.Seats[0], keys_.Seats[1]);
        ++frames_;
        RunVersusFrame(run_.game(), silent ? silent_ : shown_, int(frames_));
        // The online replay takes the same inputs the game just ran on.
        replay_->Play(keys_.Seats[0], keys_.Seats[1]);
    }

    void Show(const WatchFigures& figures) {
        strip_.Picture = &run_.view().BackBuffer;
        strip_.Frame = std::uint32_t(frames_);
        // The bar's whole length is what has arrived so far, so the live end is always the bar's
        // end.
        strip_.Frames = strip_.Length = std::uint32_t(log_.Frames());
        strip_.Held = ReadHeldInputs(keys_);
        strip_.Playing = !paused_;
        strip_.Mark = state_ == WatchState::CatchingUp ? "catching up" : "live";
        run_.window().Present(screen_->Draw(strip_), crArrow);
        if (Clock::now() < nextStatus_) return;
        WatchFigures now = figures;
        // Unlike the strip figures, the status line counts the frames run this tick.
        now.Shown = frames_;
        run_.window().SetOverlay(StatusLine(watch_.host, now, log_.Watching()));
        nextStatus_ = Clock::now() + kStatusEvery;
    }

    LiveWatchEnd Ending(const WatchFigures& figures) {
        state_ = WatchState::Ended;
        // Reaching --exit-after ends quietly, with no message.
        if (figures.Limit > 0 && figures.Shown >= figures.Limit) return {LiveWatchEnd::How::ExitAfter, ""};
        std::ostringstream why;
        if (lost_)
            why << "the host went away without a goodbye; watched to frame " << frames_ << ", the last one it sent";
        else
            why << "the session ended after frame " << frames_ << "; watched to its end";
        std::cerr << "kravolt: " << why.str() << "\n";
        return {LiveWatchEnd::How::SessionEnded, why.str()};
    }

    // The session's inputs from its first frame to the last one shown.
    bool WriteRecord() const {
        // When no record was asked for, nothing is written and it counts as written.
        if (watch_.recordFile.empty()) return true;
        OutputFile out;
        if (!out.Open(watch_.recordFile)) return false;
        // Only frames below frames_ that the log holds go out: what was shown, not what arrived
        // after.
        WriteSessionScript([this](std::int64_t f, SeatInput& seat1,
                                  SeatInput& seat2) { return f < frames_ && log_.InputsOf(f, seat1, seat2); },
                           *out.stream());
        return out.Close();
    }

    WindowRun& run_;
    EnetLink& link_;
    const LiveWatch& watch_;
    std::string seats_[2];
    platform::MutedAudio quiet_;
    SharedKeyboard keys_;
    Devices shown_;
    Devices silent_;
    WatchLog log_;
    std::unique_ptr<OnlineReplay> replay_;
    const std::unique_ptr<ViewerScreen> screen_ = std::make_unique<ViewerScreen>();
    ViewerStrip strip_;
    // Handshake moves this to Live or Failed.
    WatchState state_ = WatchState::Handshaking;
    int delay_ = 0;
    std::int64_t frames_ = 0;
    bool paused_ = false;
    bool over_ = false;
    bool lost_ = false;
    // Set to now so the first Show writes the status line at once.
    Clock::time_point nextStatus_ = Clock::now();
};

}  // namespace

LiveWatchEnd WatchLive(WindowRun& run, EnetLink& link, const LiveWatch& watch, const std::function<void()>& eachFrame) {
    // The players' session starts from a new game, whatever this window showed
    // before (the lobby screen over the title); the watcher's devices draw on its view.
    run.RestartGame();
    // The Watcher is built after the restart, so strip_ takes the new game's back buffer.
    const auto watcher = std::make_unique<Watcher>(run, link, watch);
    return watcher->Run(eachFrame);
}
