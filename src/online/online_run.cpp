/*
 * Runs one online game in a window: it loads a replay, opens the window and the session, then
 * steps, presents and ends frames until the window closes or the session fails.
 */
#include "online/online_run.h"

#include "online/link_time.h"
#include "online/online_session.h"
#include "window/window_run.h"

int RunOnline(const WindowRunOptions& options, const OnlineOptions& online) {
    LinkTime time;
    WindowRun run(options, time);
    if (!run.LoadReplay()) return 2;
    if (!run.OpenWindow()) return 1;
    OnlineSession session(run, online, options.recordFile);
    if (!session.Open()) return 1;
    // The clock is given the session only once Open has succeeded.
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
