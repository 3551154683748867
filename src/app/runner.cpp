#include "app/runner.h"

#include <exception>
#include <iostream>
#include <memory>

#include "app/headless_run.h"
#include "app/options.h"
#include "online/link_time.h"
#include "online/lobby_door.h"
#include "online/online_run.h"
#include "records/catalogue_json.h"
#include "settings/controls_file.h"
#include "tournament/tournament_run.h"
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

}  // namespace

int RunKravolt(int argc, char** argv) {
    RunOptions options;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
    try {
        switch (options.mode) {
        case RunMode::Headless:
            return options.headless.cpuVsCpu.empty() ? RunHeadless(options.headless)
                                                     : RunComputerFight(options.headless);
        case RunMode::Tournament:
            return RunTournamentCommand(options.tournament);
        case RunMode::Window: {
            LinkTime time;
            LobbyDoor lobby(options.online, time);
            return RunWindowed(options.window, time, lobby, options.openLobby);
        }
        case RunMode::Online:
            return RunOnline(options.window, options.online);
        case RunMode::Catalogue:
            return PrintCatalogue();
        case RunMode::Controls:
            return PrintControls();
        }
    } catch (const std::exception& e) {
        std::cerr << "kravolt: " << e.what() << "\n";
    }
    return 1;
}
