#include "app/options.h"

#include <CLI/CLI.hpp>
#include <climits>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

// The sounds and music lie beside the program: in `data` next to it in a build
// folder, in its own share folder once installed (KRAVOLT_DATA_FROM_BIN is that
// folder relative to the installed program's). They are found from the program's
// own path because a menu entry or a shell may start it in any folder.
std::string DefaultDataDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    for (const std::filesystem::path& data :
         {exe.parent_path() / "data", (exe.parent_path() / KRAVOLT_DATA_FROM_BIN).lexically_normal()})
        if (std::filesystem::is_directory(data, error)) return data.string();
    return ".";
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options) {
    CLI::App app{"Kravolt: a two-player robot battle game."};
    const CLI::Range positive(1, INT_MAX);

    auto* headless = app.add_flag("--headless")->description("run without window or audio device, input from --script");
    auto* catalogue =
        app.add_flag("--catalogue")->description("print the machine and weapon catalogue as JSON and exit");
    auto* controls = app.add_flag("--controls")
                         ->description("print the key and pad bindings in force, with where each came from, and exit");
    auto* tournament = app.add_flag("--tournament")
                           ->description(
                               "every ordered pair of the machines with patterns fights, computer "
                               "against computer; prints the figures");
    std::string screenshotFile;
    auto* data = app.add_option("--data", options.window.dataDir, "folder of the sound and music files")
                     ->check(CLI::ExistingDirectory)
                     ->type_name("DIR");
    auto* screenshot =
        app.add_option("--screenshot", screenshotFile, "save the last frame as a PNG")->type_name("FILE");

    const std::string window = "Window";
    const std::vector<CLI::Option*> windowOnly = {
        app.add_option("--scale", options.window.display.scale, "enlarge the window N times")
            ->check(positive)
            ->type_name("N")
            ->group(window),
        app.add_flag("--fullscreen", options.window.display.fullscreen, "start in full screen (F11 toggles)")
            ->group(window),
        app.add_option("--fps", options.window.display.fps, "frames a second (default 60)")
            ->check(CLI::Range(1, 1000))
            ->type_name("N")
            ->group(window),
        app.add_flag("--uncapped", options.window.display.uncapped, "run frames as fast as the machine allows")
            ->excludes("--fps")
            ->group(window),
        app.add_flag_callback(
               "--no-pause", [&options] { options.window.pauseUnfocused = false; },
               "keep playing while the window is not focused")
            ->group(window),
        app.add_flag_callback(
               "--no-attract", [&options] { options.window.attract = false; },
               "no computer fights on a title left alone for 30 seconds")
            ->group(window),
        app.add_option("--record", options.window.recordFile, "write the keys and joysticks of the run as a script")
            ->type_name("FILE")
            ->group(window),
        app.add_option("--replay", options.window.replayFile, "play a script, then the live input")
            ->type_name("FILE")
            ->group(window),
        app.add_option("--exit-after", options.window.exitAfter, "close the window after N frames")
            ->check(positive)
            ->type_name("N")
            ->group(window),
    };

    const std::string online = "Online versus";
    std::string hostPort, joinAddress;
    auto* host = app.add_option("--host", hostPort, "host an online versus game on UDP PORT (default 7447)")
                     ->expected(0, 1)
                     ->type_name("[PORT]")
                     ->group(online);
    auto* join = app.add_option("--join", joinAddress, "join the online versus game hosted at HOST (default port 7447)")
                     ->type_name("HOST[:PORT]")
                     ->excludes(host)
                     ->group(online);
    bool noUpnp = false;
    auto* noRouter =
        app.add_flag("--no-upnp", noUpnp, "host without asking the router to open the port (NAT-PMP, UPnP)")
            ->group(online);
    const std::vector<CLI::Option*> onlineOnly = {
        app.add_option("--delay", options.online.delay, "input delay in frames (default: from the round trip)")
            ->check(CLI::Range(0, 4))
            ->type_name("N")
            ->group(online),
        app.add_option("--sim-latency", options.online.simLatencyMs, "testing aid: hold every message sent MS longer")
            ->check(CLI::Range(0, 2000))
            ->type_name("MS")
            ->group(online),
        app.add_option("--sim-loss", options.online.simLossPercent, "testing aid: lose PCT of the input messages sent")
            ->check(CLI::Range(0, 100))
            ->type_name("PCT")
            ->group(online),
    };

    const std::string run = "Headless";
    auto* script = app.add_option("--script", options.headless.scriptFile, "input script (- = standard input)")
                       ->type_name("FILE")
                       ->group(run);
    std::vector<CLI::Option*> headlessOnly = {
        script,
        app.add_option("--frames", options.headless.frames, "run N frames (default: until the script ends)")
            ->check(positive)
            ->type_name("N")
            ->group(run),
        app.add_option("--dump", options.headless.dumpFile, "state after the last frame as JSON (- = standard output)")
            ->type_name("FILE")
            ->group(run),
        app.add_option("--trace", options.headless.traceFile, "state after every frame, one JSON a line")
            ->type_name("FILE")
            ->group(run),
        app.add_option("--audio-log", options.headless.audioLogFile, "every audio operation, one a line")
            ->type_name("FILE")
            ->group(run),
        app.add_option("--music-frames", options.headless.musicFrames, "a piece ends N frames after it is played")
            ->check(CLI::Range(0, INT_MAX))
            ->type_name("N")
            ->group(run),
        app.add_flag("--versus", options.headless.versus, "hold the title's mode row at VS_Mode (a session's log)")
            ->group(run),
    };
    auto* cpuVsCpu = app.add_option("--cpu-vs-cpu", options.headless.cpuVsCpu,
                                    "one tournament fight of machines A and B instead of a script")
                         ->expected(2)
                         ->check(CLI::Range(1, 13))
                         ->type_name("A B")
                         ->group(run);
    headlessOnly.push_back(cpuVsCpu);

    const std::string fights = "Computer fights";
    auto* seed =
        app.add_option("--seed", options.tournament.seed, "the run's seed (default 1)")->type_name("S")->group(fights);
    auto* framesCap =
        app.add_option("--frames-cap", options.tournament.framesCap, "a fight this long is a draw (default 3600)")
            ->check(positive)
            ->type_name("N")
            ->group(fights);
    const std::vector<CLI::Option*> tournamentOnly = {
        app.add_option("--fights", options.tournament.fightsPerPair, "fights of each ordered pair (default 20)")
            ->check(positive)
            ->type_name("N")
            ->group(fights),
        app.add_option("--json", options.tournament.jsonFile, "write every figure and fight as JSON")
            ->type_name("FILE")
            ->group(fights),
        app.add_option("--png", options.tournament.pngFile, "draw the win-rate matrix as a heat map")
            ->type_name("FILE")
            ->group(fights),
    };

    for (CLI::Option* option : {host, join}) option->excludes(headless);
    for (CLI::Option* option : onlineOnly) option->excludes(headless);
    for (CLI::Option* option : windowOnly) option->excludes(headless);
    for (CLI::Option* option : headlessOnly) option->needs(headless);
    cpuVsCpu->excludes(script);
    for (CLI::Option* option : tournamentOnly) option->needs(tournament);
    tournament->excludes(headless)->excludes(catalogue)->excludes(host)->excludes(join)->excludes(screenshot);
    for (CLI::Option* option : windowOnly) tournament->excludes(option);
    for (CLI::Option* option : windowOnly) catalogue->excludes(option);
    for (CLI::Option* option : headlessOnly) catalogue->excludes(option);
    catalogue->excludes(headless)->excludes(data)->excludes(screenshot)->excludes(host)->excludes(join);
    for (CLI::Option* option : windowOnly) controls->excludes(option);
    for (CLI::Option* option : headlessOnly) controls->excludes(option);
    controls->excludes(headless)->excludes(data)->excludes(screenshot)->excludes(host)->excludes(join);
    controls->excludes(catalogue)->excludes(tournament);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kravolt: " << e.what() << " (see --help)\n";
        return 2;
    }

    const auto fail = [](const std::string& message) {
        std::cerr << "kravolt: " << message << " (see --help)\n";
        return 2;
    };
    if (*headless && !*script && !*cpuVsCpu) return fail("--headless needs --script or --cpu-vs-cpu");
    for (CLI::Option* option : {seed, framesCap})
        if (*option && !*tournament && !*cpuVsCpu)
            return fail(option->get_name() + " needs --tournament or --cpu-vs-cpu");
    for (CLI::Option* option : onlineOnly)
        if (*option && !*host && !*join) return fail(option->get_name() + " needs --host or --join");
    if (*noRouter && !*host) return fail("--no-upnp needs --host");
    options.online.askRouter = !noUpnp;
    std::string portText = hostPort;
    if (*join) {
        const std::size_t colon = joinAddress.rfind(':');
        options.online.joinHost = joinAddress.substr(0, colon);
        if (colon != std::string::npos) portText = joinAddress.substr(colon + 1);
        if (options.online.joinHost.empty()) return fail("--join needs a host name or address");
    }
    if (!portText.empty()) {
        std::size_t used = 0;
        int port = 0;
        try {
            port = std::stoi(portText, &used);
        } catch (const std::exception&) {}
        if (used != portText.size() || port < 1 || port > 65535)
            return fail("the port must be 1 to 65535: " + portText);
        options.online.port = port;
    }
    options.online.hosting = bool(*host);

    options.mode = *tournament        ? RunMode::Tournament
                   : *catalogue       ? RunMode::Catalogue
                   : *controls        ? RunMode::Controls
                   : *headless        ? RunMode::Headless
                   : (*host || *join) ? RunMode::Online
                                      : RunMode::Window;
    if (options.window.dataDir.empty()) options.window.dataDir = DefaultDataDir();
    // Options that more than one run reads are parsed once and handed to each.
    options.window.screenshotFile = options.headless.screenshotFile = screenshotFile;
    options.headless.seed = options.tournament.seed;
    options.headless.framesCap = options.tournament.framesCap;
    return std::nullopt;
}
