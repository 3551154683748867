/*
 * Watches a live game in a window: it opens the link straight to the host, or meets the host
 * through the lobby frame by frame. It then hands the link to WatchLive and turns how the watch
 * ended into an exit code.
 */
#include "online/watch_run.h"

#include <iostream>
#include <memory>

#include "net/enet_link.h"
#include "online/lobby_meeting.h"
#include "watcher/live_watch.h"
#include "window/frame_clock.h"
#include "window/window_run.h"

namespace {

// Through the lobby: the meeting finds the way to the hosting player, a frame
// at a time, as a joiner's does. Null after one message when it cannot.
std::unique_ptr<LobbyMeeting> Meet(WindowRun& run, const OnlineOptions& online, EnetLink& link) {
    auto meeting = std::make_unique<LobbyMeeting>(online, link, nullptr, nullptr);
    run.window().SetOverlay("watching " + online.joinHost + ": finding the way through the lobby " +
                            online.lobbyServer);
    for (;;) {
        // Closing the window during the meeting gives up without a message.
        if (!run.window().PumpEvents()) return nullptr;
        switch (meeting->Step()) {
        case LobbyMeeting::State::Failed:
            std::cerr << "kravolt: cannot watch: " << meeting->Error() << "\n";
            return nullptr;
        case LobbyMeeting::State::Met: {
            const Endpoint host = meeting->Remote();
            if (!link.ConnectTo(host.ip, host.port, std::uint32_t(meeting->ChosenPath()) + 1)) {
                std::cerr << "kravolt: cannot watch: cannot connect to " << EndpointText(host) << "\n";
                return nullptr;
            }
            return meeting;
        }
        default:
            break;
        }
        // The window keeps presenting and ending frames while the meeting steps, so it stays
        // responsive.
        run.Present();
        run.EndFrame(false);
    }
}

}  // namespace

int RunLiveWatch(const WindowRunOptions& options, const OnlineOptions& online) {
    SteadyTime time;
    WindowRun run(options, time);
    if (!run.OpenWindow()) return 1;
    // The link goes before the meeting that takes its checks.
    std::unique_ptr<LobbyMeeting> meeting;
    std::string error;
    const LinkSimulation sim{online.simLatencyMs, online.simLossPercent};
    const bool lobby = !online.lobbyServer.empty();
    // Through a lobby the host's address is unknown until the meeting finds it, so the link opens
    // unconnected.
    std::unique_ptr<EnetLink> link =
        lobby ? EnetLink::Open(sim, error) : EnetLink::Connect(online.joinHost, online.port, sim, error);
    if (!link) {
        std::cerr << "kravolt: " << error << "\n";
        return 1;
    }
    LiveWatch watch;
    // Through a lobby the host is a player's name; otherwise it is shown as address and port.
    watch.host = lobby ? online.joinHost : online.joinHost + ":" + std::to_string(online.port);
    if (lobby) watch.seats[0] = online.joinHost;
    watch.recordFile = options.recordFile;
    watch.exitAfter = options.exitAfter;

    if (lobby) {
        meeting = Meet(run, online, *link);
        if (!meeting) {
            run.StopGame();
            return 1;
        }
    }
    const LiveWatchEnd end = WatchLive(run, *link, watch, [&meeting] {
        // The meeting is stepped each watch frame so it keeps serving the link.
        if (meeting) meeting->Step();
    });
    if (meeting) meeting->Leave();
    link.reset();
    // Refused or failed watches exit with 1 and take no screenshot.
    if (end.how == LiveWatchEnd::How::Refused || end.how == LiveWatchEnd::How::Failed) {
        run.StopGame();
        return 1;
    }
    const bool saved = run.SaveScreenshot();
    run.StopGame();
    // Exit code 0 needs both the screenshot and the record to have been written.
    return saved && end.recordWritten ? 0 : 1;
}
