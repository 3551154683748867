#include "app/runner.h"

#include <exception>
#include <iostream>

#include "app/headless_run.h"
#include "app/options.h"
#include "app/windowed_run.h"

int RunKravolt(int argc, char** argv) {
    RunOptions options;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options)) return *exitCode;
    try {
        switch (options.mode) {
        case RunMode::Headless:
            return RunHeadless(options);
        case RunMode::Window:
            return RunWindowed(options);
        case RunMode::Catalogue:
            break;
        }
    } catch (const std::exception& e) {
        std::cerr << "kravolt: " << e.what() << "\n";
    }
    return 1;
}
