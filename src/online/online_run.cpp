#include "online/online_run.h"

#include <chrono>

#include "online/online_session.h"
#include "window/frame_clock.h"
#include "window/window_run.h"

namespace {

// The wait between frames goes to the link: what the other side sends is read
// as it arrives, not once a frame, which keeps both the inputs and the ping prompt.
class LinkTime final : public TimeSource {
public:
    OnlineSession* session = nullptr;

    std::chrono::nanoseconds Now() override { return steady_.Now(); }
    void SleepUntil(std::chrono::nanoseconds when) override {
        for (auto now = Now(); now < when && session && session->Linked(); now = Now())
            session->Wait(int(std::chrono::ceil<std::chrono::milliseconds>(when - now).count()));
        steady_.SleepUntil(when);
    }

private:
    SteadyTime steady_;
};

}  // namespace

int RunOnline(const WindowRunOptions& options, const OnlineOptions& online) {
    LinkTime time;
    WindowRun run(options, time);
    if (!run.LoadReplay()) return 2;
    if (!run.OpenWindow()) return 1;
    OnlineSession session(run, online, options.recordFile);
    if (!session.Open()) return 1;
    time.session = &session;

    using State = OnlineSession::State;
    while (run.window().PumpEvents()) {
        const bool ran = session.Step();
        if (session.state() == State::Failed) break;
        run.Present();
        if (run.EndFrame(ran)) break;
    }
    // A window closed before the two played, or two that cannot play, leave nothing to show.
    if (session.state() == State::Meeting || session.state() == State::Handshaking ||
        session.state() == State::Failed) {
        run.StopGame();
        return session.state() == State::Failed ? 1 : 0;
    }
    session.Leave();
    const bool saved = run.SaveScreenshot();
    run.StopGame();
    return saved ? session.ExitCode() : 1;
}
