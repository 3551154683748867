/*
 * Turns the command line into one run and returns that run's exit code. ParseCommandLine fills
 * RunOptions and may end the run itself with a code. Otherwise the mode picks one command; a
 * headless run chooses between a watched file, a single computer fight and a plain headless game.
 * Any std::exception that escapes a command is printed as one "kravolt:" line, and the run then
 * exits with 1.
 */
#include "app/runner.h"

#include <exception>
#include <iostream>
#include <memory>

#include "app/headless_run.h"
#include "app/options.h"
#include "app/replay_list.h"
#include "online/link_time.h"
#include "online/lobby_door.h"
#include "online/online_run.h"
#include "online/watch_run.h"
#include "records/catalogue_json.h"
#include "settings/controls_file.h"
#include "settings/lobby_settings.h"
#include "tournament/tournament_run.h"
#include "viewer/viewer_run.h"
#include "window/windowed_run.h"

namespace {

int PrintCatalogue() {
    std::cout << CatalogueText();
    return 0;
}

// The file's faults go to standard error, the bindings to standard output.
int PrintControls() {
    const ControlsFile file = LoadControlsForWindow();
    std::cout << ControlsReport(file);
    return 0;
}

// The lobby the title's Online row goes to when the command line names none.
void RememberedLobby(OnlineOptions& online) {
    // Nothing remembered leaves `online` untouched, so the Online row has no lobby.
    const LobbySettings remembered = LoadLobbySettingsForWindow();
    if (remembered.server.empty()) return;
    // SetLobby reports a fault as a non-empty string; the message names the settings file and its
    // [lobby] section, and the lobby is not used.
    if (const std::string fault = SetLobby(remembered.server, remembered.name, online); !fault.empty())
        std::cerr << "kravolt: " << remembered.path << ": [lobby]: " << fault
                  << "; the Online row has no lobby to go to\n";
}

}  // namespace

int RunKravolt(int argc, char** argv) {
    RunOptions options;
    // A returned code means parsing already settled the run, so no mode runs.
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
    try {
        switch (options.mode) {
        case RunMode::Headless:
            // A watch file takes precedence: if both it and a computer fight are set, only the
            // watch runs.
            if (!options.headless.watchFile.empty()) return RunWatch(options.headless);
            return options.headless.cpuVsCpu.empty() ? RunHeadless(options.headless)
                                                     : RunComputerFight(options.headless);
        case RunMode::Tournament:
            return RunTournamentCommand(options.tournament);
        case RunMode::Window: {
            // A lobby named on the command line is remembered once reached; without one, the remembered one is used.
            const bool named = !options.online.lobbyServer.empty();
            // The remembered lobby is filled in only when the command line names none, so a named
            // lobby is never overwritten.
            if (!named) RememberedLobby(options.online);
            LinkTime time;
            LobbyDoor lobby(options.online, time, named);
            // The clock, the lobby door and the replays door are built here and live until the
            // windowed run has returned.
            const std::unique_ptr<TitleDoor> replays = NewReplaysDoor();
            return RunWindowed(options.window, time, lobby, *replays, options.openLobby);
        }
        case RunMode::Watch:
            return RunWatchWindow(options.window, options.headless.watchFile);
        case RunMode::Online:
            return RunOnline(options.window, options.online);
        case RunMode::WatchLive:
            return RunLiveWatch(options.window, options.online);
        case RunMode::Catalogue:
            return PrintCatalogue();
        case RunMode::Controls:
            return PrintControls();
        case RunMode::Replays:
            return PrintReplays();
        case RunMode::ReplayInfo:
            return PrintReplayInfo(options.replayInfoFile);
        }
    } catch (const std::exception& e) {
        std::cerr << "kravolt: " << e.what() << "\n";
    }
    // Reached only after a caught exception, since every case returns its command's code.
    return 1;
}
