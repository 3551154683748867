#include "online/online_run.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "game/frame_step.h"
#include "net/enet_link.h"
#include "net/link_quality.h"
#include "net/port_mapping.h"
#include "net/rollback_session.h"
#include "online/session_script.h"
#include "records/catalogue_json.h"
#include "records/output_file.h"
#include "records/version.h"
#include "sdl/audio_mixer.h"
#include "window/frame_clock.h"
#include "window/guarded_frame.h"
#include "window/window_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a frame may wait for the other side's inputs before it is shown
// late: a few milliseconds stretch the frame rather than stop the game.
constexpr int kStretchMs = 8;
constexpr auto kOverlayEvery = std::chrono::milliseconds(500);
constexpr auto kNoticeFor = std::chrono::seconds(6);

// The wait between frames goes to the link: what the other side sends is read
// as it arrives, not once a frame, which keeps both the inputs and the ping prompt.
class LinkTime final : public TimeSource {
public:
    std::function<void(int)> serviceFor;  // waits up to N ms on the link

    std::chrono::nanoseconds Now() override { return steady_.Now(); }
    void SleepUntil(std::chrono::nanoseconds when) override {
        for (auto now = Now(); now < when && serviceFor; now = Now())
            serviceFor(int(std::chrono::ceil<std::chrono::milliseconds>(when - now).count()));
        steady_.SleepUntil(when);
    }

private:
    SteadyTime steady_;
};

std::string Status(const EnetLink& link, const RollbackSession& session, long rerunPerSecond, int delay,
                   double frameMs) {
    std::ostringstream line;
    line << "ping " << (link.PingMs() < 0 ? std::string("-") : std::to_string(link.PingMs())) << " ms (jitter "
         << link.JitterMs() << ")   ";
    const int ahead = FramesAhead(session.Frame(), session.ConfirmedFrame(), delay, link.PingMs(), frameMs);
    line << std::abs(ahead) << (std::abs(ahead) == 1 ? " frame " : " frames ") << (ahead < 0 ? "behind" : "ahead");
    line << "   rollback " << rerunPerSecond << " frames/s (deepest " << session.figures().DeepestRollback
         << ")   delay " << delay;
    const std::string advice = DelayAdvice(delay, SuggestedDelay(delay, link.PingMs(), link.JitterMs(), frameMs));
    if (!advice.empty()) line << " (" << advice << ")";
    const long dropped = link.Dropped() + session.figures().Refused;
    if (dropped > 0) line << "   dropped " << dropped;
    if (link.OverLimits() > 0) line << " (" << link.OverLimits() << " over the limits)";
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

}  // namespace

int RunOnline(const WindowRunOptions& options, const OnlineOptions& online) {
    LinkTime time;
    WindowRun run(options, time);
    if (!run.LoadReplay()) return 2;
    if (!run.OpenWindow()) return 1;
    platform::Window* window = &run.window();
    FrameClock& clock = run.clock();
    const int fps = run.Fps();
    platform::AudioDevice& sound = run.mixer() ? *run.mixer() : platform::NoAudio();
    Game* game = &run.game();
    const auto devices = [&] { return run.devices(); };

    std::string error;
    const LinkSimulation sim{online.simLatencyMs, online.simLossPercent};
    std::unique_ptr<EnetLink> link = online.hosting ? EnetLink::Listen(online.port, sim, error)
                                                    : EnetLink::Connect(online.joinHost, online.port, sim, error);
    if (!link) {
        std::cerr << "kravolt: " << error << "\n";
        return 1;
    }
    const std::string version = kProgramVersion;
    const std::string catalogue = CatalogueText();
    const Offer offer{TextHash(version.data(), version.size()), TextHash(catalogue.data(), catalogue.size()),
                      online.delay, 1000.0 / fps};
    window->SetOverlay(online.hosting ? "waiting for a player on UDP port " + std::to_string(online.port)
                                      : "joining " + online.joinHost + ":" + std::to_string(online.port));
    // The router is asked beside the window; what it answered joins the line once it has.
    std::optional<PortMapping> router;
    if (online.hosting) router.emplace(link->Port(), online.askRouter);
    int routerAnswers = 0;
    const auto waiting = [&] {
        if (!window->PumpEvents()) return false;
        if (router && router->Answers() != routerAnswers) {
            routerAnswers = router->Answers();
            window->SetOverlay("waiting for a player: " + router->Line());
        }
        run.Present();
        return true;
    };
    int delay = 0;
    std::string message;
    const auto refused = [](const std::string& why) { std::cerr << "kravolt: refused the player at " << why << "\n"; };
    if (!link->Handshake(offer, waiting, delay, message, refused)) {
        run.StopGame();
        if (message.empty()) return 0;  // the window was closed while waiting
        std::cerr << "kravolt: cannot play online: " << message << "\n";
        return 1;
    }

    const int localSeat = online.hosting ? 0 : 1;
    auto session = std::make_unique<RollbackSession>(*game, run.view(), RunVersusFrame, localSeat, delay, sound, clock);
    // Silence is judged on what the session needs: a side that waits for the other
    // side's inputs and hears no new one for 3 s stops waiting, whatever else comes.
    auto lastInput = Clock::now();
    const auto receive = [&](const InputPacket& p) {
        const std::int64_t before = session->ConfirmedFrame();
        session->Receive(p);
        if (session->ConfirmedFrame() > before) lastInput = Clock::now();
    };
    const auto silent = [&] {
        return !session->CanAdvance() && !session->EndReached() && Clock::now() - lastInput > kSilenceLimit;
    };
    time.serviceFor = [&](int ms) {
        if (link) link->Service(ms, receive);
    };
    std::cerr << "kravolt: playing online as player " << localSeat + 1 << ", input delay " << delay << "\n";

    auto nextStatus = Clock::now();
    long lastRerun = 0;
    std::optional<Clock::time_point> noticeUntil;
    int exitCode = 0;
    // Ends the session with one message; the window goes back to the title and plays on at one keyboard.
    const auto endSession = [&](const std::string& why) {
        std::cerr << "kravolt: " << why << "\n";
        if (!options.recordFile.empty() && !WriteLog(*session, options.recordFile)) exitCode = 1;
        time.serviceFor = nullptr;
        session.reset();
        link.reset();
        run.StopGame();
        run.RestartGame();
        window->SetOverlay(why);
        noticeUntil = Clock::now() + kNoticeFor;
    };
    // Why the session ends where it does, once that is known.
    std::string endWhy;
    const auto endAtConfirmed = [&](const std::string& why) {
        session->EndAfter(session->ConfirmedFrame() + 1);
        endWhy = why + "; the session ended after frame " + std::to_string(session->End()) +
                 ", the last one both players' inputs are known of";
    };

    while (window->PumpEvents()) {
        if (session) {
            EnetLink::Event event = link->Service(0, receive);
            // Too far ahead of the other side: wait a little for its inputs within this frame.
            for (const auto until = Clock::now() + std::chrono::milliseconds(kStretchMs);
                 event == EnetLink::Event::None && !session->CanAdvance() && !session->EndReached() &&
                 Clock::now() < until;)
                event = link->Service(1, receive);
            // Whichever side sees the checksums differ first tells the other, so both write their logs.
            if (event == EnetLink::Event::OutOfStep || (event == EnetLink::Event::None && session->Desynced())) {
                const std::int64_t at = session->Desynced() ? session->DesyncFrame() : link->OutOfStepFrame();
                const std::string log = WriteDesyncLog(*session, localSeat);
                std::ostringstream why;
                why << "the two computers went out of step at frame " << at;
                if (!log.empty())
                    why << "; the session's inputs are in " << log << " (kravolt --headless --versus --script)";
                session->EndAfter(session->Frame());
                SayGoodbye(*link, *session, at);
                link->Hangup();
                endSession(why.str());
            } else {
                // The other side's goodbye names its last frame: this side plays on to it, or goes back to it.
                if (event == EnetLink::Event::Left && link->PeerLastFrame() < session->End()) {
                    session->EndAfter(link->PeerLastFrame());
                    endWhy = "the other player left the game after frame " + std::to_string(session->End());
                } else if (event == EnetLink::Event::Lost) {
                    endAtConfirmed("the other computer hung up without a goodbye");
                } else if (silent()) {
                    endAtConfirmed("the other player sent no new input for 3 s");
                }
                if (session->EndReached()) {
                    session->Finish();
                    SayGoodbye(*link, *session);
                    link->Hangup();
                    run.Present();
                    endSession(endWhy);
                }
            }
        }
        bool ran = true;
        if (session) {
            if (session->CanAdvance()) {
                run.ReadInput();
                session->Advance(ReadLocalSeat(run.input()));
            } else {
                ran = false;  // shown again as it was: the other side is behind
            }
            link->Send(session->MakePacket());
            if (Clock::now() >= nextStatus) {
                const long rerun = session->figures().RerunFrames;
                window->SetOverlay(
                    Status(*link, *session, (rerun - lastRerun) * 1000 / kOverlayEvery.count(), delay, 1000.0 / fps));
                lastRerun = rerun;
                nextStatus = Clock::now() + kOverlayEvery;
            }
        } else {
            run.ReadInput();
            RunFrame(*game, devices(), run.Frame());
            if (noticeUntil && Clock::now() >= *noticeUntil) {
                window->SetOverlay("");
                noticeUntil.reset();
            }
        }
        run.Present();
        if (run.EndFrame(ran)) break;
    }

    // This side leaves: the session ends after its last frame, or earlier where the
    // other side already stopped, once the other side's inputs up to there are in.
    if (session) {
        session->EndAfter(session->Frame());
        SayGoodbye(*link, *session);
        while (!session->EndReached()) {
            const EnetLink::Event event = link->Service(10, receive);
            if (event == EnetLink::Event::Left)
                session->EndAfter(link->PeerLastFrame());
            else if (event != EnetLink::Event::None || silent())
                session->EndAfter(session->ConfirmedFrame() + 1);
        }
        session->Finish();
        link->Hangup();
        run.Present();
        if (!options.recordFile.empty() && !WriteLog(*session, options.recordFile)) exitCode = 1;
    }
    const bool saved = run.SaveScreenshot();
    run.StopGame();
    return saved ? exitCode : 1;
}
