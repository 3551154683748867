#include "app/runner.h"

#include <exception>
#include <iostream>
#include <memory>

#include "app/catalogue_json.h"
#include "app/controls_file.h"
#include "app/headless_run.h"
#include "app/online_run.h"
#include "app/options.h"
#include "app/tournament_run.h"
#include "app/windowed_run.h"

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
            return options.cpuVsCpu.empty() ? RunHeadless(options) : RunComputerFightCommand(options);
        case RunMode::Tournament:
            return RunTournamentCommand(options);
        case RunMode::Window:
            return RunWindowed(options);
        case RunMode::Online:
            return RunOnline(options);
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
