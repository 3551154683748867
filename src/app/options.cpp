/*
 * Turns the command line into a RunOptions for one kind of run. ParseCommandLine declares every
 * option with CLI11: most write straight into the run's own options, while the rest go into a
 * Given, and each option's handle is kept in a Modes. KeepModesApart turns those handles into
 * exclusions and needs before parsing. After the parse, Settle checks what the parser cannot,
 * splits addresses and ports, copies shared values and picks the RunMode. SettleTraining then
 * resolves the training machines and the dummy. Parse and Settle faults end with code 2, unknown
 * training names with code 1, and help with what CLI11 returns.
 */
#include "app/options.h"
#include "data/names.h"
#include "sdl/window_scale.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

namespace {

// The sounds and music lie beside the program: in `data` next to it in a build
// folder, in its own share folder once installed (KRAVOLT_DATA_FROM_BIN is that
// folder relative to the installed program's). They are found from the program's
// own path because a menu entry or a shell may start it in any folder.
std::string DefaultDataDir() {
    // The program's own path is read through the Linux /proc link; if it cannot be read, the data
    // folder falls back to the current folder.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    // The build folder's `data` is tried before the installed share folder, and the first one that
    // is a directory wins; the error_code overload keeps a missing folder from throwing.
    for (const std::filesystem::path& data :
         {exe.parent_path() / "data", (exe.parent_path() / KRAVOLT_DATA_FROM_BIN).lexically_normal()})
        if (std::filesystem::is_directory(data, error)) return data.string();
    return ".";
}

// The options that choose a run, and those only one kind of run takes.
struct Modes {
    // Each handle tests true once its option was given on the command line, which is how Settle
    // and SettleLobby read `*m.x`.
    CLI::Option *headless, *catalogue, *controls, *tournament, *data, *screenshot;
    CLI::Option *host, *join, *watchLive, *noRouter, *lobby, *script, *cpuVsCpu, *seed, *framesCap;
    CLI::Option *replays, *replayInfo, *watch, *seek, *frames, *saveReplay;
    CLI::Option *record, *replay, *versus, *training;
    // Groups that share one rule: every member needs, or is refused with, the same other option.
    std::vector<CLI::Option*> lobbyOnly, trainingOnly;
    std::vector<CLI::Option*> windowOnly, onlineOnly, hostOnly, headlessOnly, tournamentOnly;
};

// What the command line says that no one run's options hold as it is.
struct Given {
    // Filled by the parser and only read once Settle has checked or split it, for example
    // HOST[:PORT] into a host and a port.
    std::string screenshotFile;
    std::string hostPort, joinAddress, watchAddress;
    // Seconds here; Settle turns them into frames.
    int watchDelaySeconds = 3;
    std::string lobby;
    bool noUpnp = false;
    std::vector<std::string> training;  // the two machines
    std::vector<std::string> dummy;     // the mode, and playback's file
};

// A port of the command line, or empty after `fault` is set.
std::optional<int> PortOf(const std::string& text, std::string& fault) {
    // If stoi throws, `used` stays 0, so only empty text could pass the length test, and its port
    // of 0 then fails the range check.
    std::size_t used = 0;
    int port = 0;
    try {
        port = std::stoi(text, &used);
    } catch (const std::exception&) {}
    // All the text must be digits of the number, so "7447x" (4 of 5 characters used) is refused,
    // and so is "70000" for its range.
    if (used == text.size() && port >= 1 && port <= 65535) return port;
    fault = "the port must be 1 to 65535: " + text;
    return std::nullopt;
}

// SERVER[:PORT] of the lobby, and the player's name in it: a fault to report, or empty.
std::string SettleLobby(const Modes& m, const Given& given, OnlineOptions& online) {
    // --name and --lobby-ca mean nothing without a lobby, so either one given alone is a fault.
    for (CLI::Option* option : m.lobbyOnly)
        if (*option && !*m.lobby) return option->get_name() + " needs --lobby";
    if (!*m.lobby) return "";
    if (online.name.empty()) return "--lobby needs --name NAME";
    // SetLobby checks the name and splits SERVER[:PORT]; it writes into `online` only if every
    // check passes.
    if (std::string fault = SetLobby(given.lobby, online.name, online); !fault.empty()) return fault;
    // Through the lobby a game is joined, or watched, by its host's name in the room.
    if (*m.join) online.joinHost = given.joinAddress;
    if (*m.watchLive) online.joinHost = given.watchAddress;
    return "";
}

// Each kind of run refuses the options of the others.
void KeepModesApart(const Modes& m) {
    // Online options need a window, so none of them may go with --headless.
    for (CLI::Option* option : {m.host, m.join, m.watchLive, m.lobby}) option->excludes(m.headless);
    // A watcher plays no seat: it neither hosts nor reads input of its own.
    m.watchLive->excludes(m.host)->excludes(m.join)->excludes(m.replay)->excludes("--delay");
    for (CLI::Option* option : m.onlineOnly) option->excludes(m.headless);
    for (CLI::Option* option : m.windowOnly) option->excludes(m.headless);
    // needs() makes the parse fail when an option from this list comes without --headless.
    for (CLI::Option* option : m.headlessOnly) option->needs(m.headless);
    // A computer fight replaces the script, so the two cannot be given together.
    m.cpuVsCpu->excludes(m.script);
    m.watch->excludes(m.script)->excludes(m.cpuVsCpu);
    // In a window, the viewer plays the file: no game is played, recorded or scripted.
    m.watch->excludes(m.host)->excludes(m.join)->excludes(m.lobby)->excludes(m.record)->excludes(m.replay);
    m.watch->excludes(m.catalogue)->excludes(m.controls)->excludes(m.tournament)->excludes(m.replays);
    m.watch->excludes(m.replayInfo)->excludes(m.watchLive);
    // --seek takes the outputs at its last frame, which would clash with a frame count.
    m.seek->excludes(m.frames);
    m.replayInfo->excludes(m.headless)->excludes(m.catalogue)->excludes(m.controls)->excludes(m.tournament);
    m.replayInfo->excludes(m.host)->excludes(m.join)->excludes(m.watchLive)->excludes(m.lobby);
    m.replays->excludes(m.replayInfo)->excludes(m.headless)->excludes(m.catalogue)->excludes(m.controls);
    m.replays->excludes(m.tournament)->excludes(m.host)->excludes(m.join)->excludes(m.watchLive)->excludes(m.lobby);
    m.replays->excludes(m.data)->excludes(m.screenshot);
    // Listing replays opens no window, so every window option is refused with it.
    for (CLI::Option* option : m.windowOnly) m.replays->excludes(option);
    // --fights, --json and --png mean something only to a tournament.
    for (CLI::Option* option : m.tournamentOnly) option->needs(m.tournament);
    m.tournament->excludes(m.headless)
        ->excludes(m.catalogue)
        ->excludes(m.host)
        ->excludes(m.join)
        ->excludes(m.watchLive)
        ->excludes(m.lobby)
        ->excludes(m.screenshot);
    // The tournament prints figures and exits, so window options are refused with it, as with the
    // catalogue and controls listings below.
    for (CLI::Option* option : m.windowOnly) m.tournament->excludes(option);
    for (CLI::Option* option : m.windowOnly) m.catalogue->excludes(option);
    for (CLI::Option* option : m.headlessOnly) m.catalogue->excludes(option);
    m.catalogue->excludes(m.headless)->excludes(m.data)->excludes(m.screenshot)->excludes(m.host)->excludes(m.join);
    m.catalogue->excludes(m.lobby)->excludes(m.watchLive);
    for (CLI::Option* option : m.windowOnly) m.controls->excludes(option);
    for (CLI::Option* option : m.headlessOnly) m.controls->excludes(option);
    m.controls->excludes(m.headless)->excludes(m.data)->excludes(m.screenshot)->excludes(m.host)->excludes(m.join);
    m.controls->excludes(m.catalogue)->excludes(m.tournament)->excludes(m.lobby)->excludes(m.watchLive);
    // The room plays the script or the window's live input, never another kind of run.
    for (CLI::Option* option : {m.cpuVsCpu, m.watch, m.seek, m.saveReplay, m.versus, m.host, m.join, m.watchLive,
                                m.lobby, m.catalogue, m.controls, m.tournament, m.replays, m.replayInfo})
        m.training->excludes(option);
    // --dummy, --no-refill, --no-numbers and --hitboxes need --training.
    for (CLI::Option* option : m.trainingOnly) option->needs(m.training);
}

bool SameName(const std::string& a, const char* b) {
    // The four-iterator std::equal also compares lengths, so "stan" does not match "stand"; the
    // cast to unsigned char keeps tolower defined for bytes above 0x7F.
    return std::equal(a.begin(), a.end(), b, b + std::strlen(b),
                      [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// A machine by catalogue id or by name, in any case.
std::optional<std::int32_t> MachineOf(const std::string& text) {
    // Ids run from 1 until MachineName returns null. A number has to match to_string exactly, so
    // "3" matches id 3 but "03" does not.
    for (std::int32_t id = 1; MachineName(id); ++id)
        if (text == std::to_string(id) || SameName(text, MachineName(id))) return id;
    return std::nullopt;
}

std::string MachineChoices() {
    std::string names;
    std::int32_t id = 1;
    for (; MachineName(id); ++id) names += std::string(id > 1 ? ", " : "") + MachineName(id);
    // The loop stops one past the last id, so `id - 1` is the number of machines; with 13 machines
    // this reads "the machines are 1..13 or " and then the names.
    return "the machines are 1.." + std::to_string(id - 1) + " or " + names;
}

constexpr const char* kDummyChoices = "the dummy modes are stand, guard, cpu, player2 and playback FILE";

// The machines and the dummy of --training, into `start`: a fault to report, or empty.
std::string SettleTraining(const Given& given, TrainingStart& start) {
    // Seat 0 is the player's machine and seat 1 the dummy's; the parser's expected(2) makes sure
    // both strings are there.
    for (int seat = 0; seat < 2; ++seat) {
        const std::optional<std::int32_t> id = MachineOf(given.training[seat]);
        if (!id) return "unknown machine '" + given.training[seat] + "'; " + MachineChoices();
        (seat == 0 ? start.own : start.dummy) = *id;
    }
    // Without --dummy, the dummy mode stays whatever TrainingStart holds by default.
    if (given.dummy.empty()) return "";
    // The order here must follow the DummyMode values, because the position found is cast straight
    // to a mode: "Guard" is found at 1.
    static constexpr const char* kModes[kDummyModes] = {"stand", "guard", "cpu", "player2", "playback"};
    const std::string& mode = given.dummy[0];
    const auto named =
        std::find_if(std::begin(kModes), std::end(kModes), [&](const char* m) { return SameName(mode, m); });
    if (named == std::end(kModes)) return "unknown dummy mode '" + mode + "'; " + kDummyChoices;
    start.options.dummy = DummyMode(named - std::begin(kModes));
    const bool playback = start.options.dummy == kDummyPlayback;
    // expected(1, 2) limits --dummy to a mode and at most one FILE; only playback takes the FILE,
    // and it must have one.
    if (playback && given.dummy.size() < 2) return "--dummy playback needs a FILE; " + std::string(kDummyChoices);
    if (!playback && given.dummy.size() > 1)
        return "--dummy " + mode + " takes no FILE ('" + given.dummy[1] + "'); " + kDummyChoices;
    if (playback) start.playbackFile = given.dummy[1];
    return "";
}

// What the parser cannot check alone, and what follows from the options given:
// a fault to report, or empty.
std::string Settle(const Modes& m, const Given& given, RunOptions& options) {
    // A headless run needs some input: a script, a computer fight or a replay to play.
    if (*m.headless && !*m.script && !*m.cpuVsCpu && !*m.watch)
        return "--headless needs --script, --cpu-vs-cpu or --watch";
    if (*m.seek && !*m.watch) return "--seek needs --watch";
    if (*m.saveReplay && !*m.script) return "--save-replay needs --script";
    // --seed and --frames-cap are bound to the tournament's options, but a single --cpu-vs-cpu
    // fight also reads them.
    for (CLI::Option* option : {m.seed, m.framesCap})
        if (*option && !*m.tournament && !*m.cpuVsCpu)
            return option->get_name() + " needs --tournament or --cpu-vs-cpu";
    for (CLI::Option* option : m.onlineOnly)
        if (*option && !*m.host && !*m.join && !*m.watchLive) return option->get_name() + " needs --host or --join";
    for (CLI::Option* option : m.hostOnly)
        if (*option && !*m.host) return option->get_name() + " needs --host";
    // At 60 frames a second, the default of 3 seconds becomes 180 frames.
    options.online.watchDelayFrames = given.watchDelaySeconds * 60;
    options.online.watchOnly = bool(*m.watchLive);
    if (*m.noRouter && !*m.host) return "--no-upnp needs --host";
    options.online.askRouter = !given.noUpnp;
    // A bare --host leaves hostPort empty, so the port keeps the default set in OnlineOptions.
    std::string portText = given.hostPort;
    if (*m.join && !*m.lobby) {
        // The split is at the last colon: "box:7000" gives host "box" and port "7000". Without a
        // colon, substr(0, npos) keeps the whole text as the host, and ":7000" leaves the host
        // empty.
        const std::size_t colon = given.joinAddress.rfind(':');
        options.online.joinHost = given.joinAddress.substr(0, colon);
        if (colon != std::string::npos) portText = given.joinAddress.substr(colon + 1);
        if (options.online.joinHost.empty()) return "--join needs a host name or address";
    }
    if (*m.watchLive && !*m.lobby) {
        // The same split as for --join; --spectate excludes --host and --join, so only one of them
        // sets portText.
        const std::size_t colon = given.watchAddress.rfind(':');
        options.online.joinHost = given.watchAddress.substr(0, colon);
        if (colon != std::string::npos) portText = given.watchAddress.substr(colon + 1);
        if (options.online.joinHost.empty()) return "--spectate needs a host name or address";
    }
    std::string fault;
    // The port is checked and written only when some text gave one.
    if (!portText.empty()) {
        const std::optional<int> port = PortOf(portText, fault);
        if (!port) return fault;
        options.online.port = *port;
    }
    options.online.hosting = bool(*m.host);
    // --lobby given alone opens the lobby screen; with --host, --join or --spectate it only finds
    // the other side.
    options.openLobby = *m.lobby && !*m.host && !*m.join && !*m.watchLive;
    // This runs after the address split, which was skipped under --lobby, so the lobby's own
    // handling of the join or spectate name is the one that counts.
    if (fault = SettleLobby(m, given, options.online); !fault.empty()) return fault;

    // The first mode given wins, in this order; for example, --headless with --watch is a Headless
    // run that plays the replay.
    options.mode = *m.tournament          ? RunMode::Tournament
                   : *m.catalogue         ? RunMode::Catalogue
                   : *m.controls          ? RunMode::Controls
                   : *m.replays           ? RunMode::Replays
                   : *m.replayInfo        ? RunMode::ReplayInfo
                   : *m.headless          ? RunMode::Headless
                   : *m.watch             ? RunMode::Watch
                   : (*m.host || *m.join) ? RunMode::Online
                   : *m.watchLive         ? RunMode::WatchLive
                                          : RunMode::Window;
    // Only when --data was not given is the folder looked up from the program's own location.
    if (options.window.dataDir.empty()) options.window.dataDir = DefaultDataDir();
    // Options that more than one run reads are parsed once and handed to each.
    options.window.screenshotFile = options.headless.screenshotFile = given.screenshotFile;
    // Copied after parsing, so --cpu-vs-cpu gets the values that --seed and --frames-cap wrote
    // into the tournament's options.
    options.headless.seed = options.tournament.seed;
    options.headless.framesCap = options.tournament.framesCap;
    return "";
}

}  // namespace

std::string SetLobby(const std::string& address, const std::string& name, OnlineOptions& online) {
    // The size counts bytes, so a name in multibyte UTF-8 reaches the 32 limit sooner; bytes from
    // 0x80 up are allowed.
    if (name.empty() || name.size() > 32 ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return "the name must be 1 to 32 characters, none of them a control character: " + name;
    // SERVER[:PORT] is split at the last colon; without a colon, lobbyPort is left at 0.
    const std::size_t colon = address.rfind(':');
    const std::string server = address.substr(0, colon);
    if (server.empty()) return "--lobby needs a server's name or address";
    int port = 0;
    if (colon != std::string::npos) {
        std::string fault;
        const std::optional<int> given = PortOf(address.substr(colon + 1), fault);
        if (!given) return fault;
        port = *given;
    }
    // Written only after every check, so a refused name or address leaves `online` as it was.
    online.lobbyServer = server;
    online.lobbyPort = port;
    online.name = name;
    return "";
}

std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options) {
    CLI::App app{"Kravolt: a two-player robot battle game."};
    Modes m;
    Given given;
    // Filled by the training flags' callbacks during the parse and by SettleTraining afterwards,
    // then copied into the run that takes it.
    TrainingStart training;
    // Used for counts that must be at least 1: frames, fights and the frame cap.
    const CLI::Range positive(1, INT_MAX);

    m.headless = app.add_flag("--headless")->description("run without window or audio device, input from --script");
    m.catalogue = app.add_flag("--catalogue")->description("print the machine and weapon catalogue as JSON and exit");
    m.controls = app.add_flag("--controls")
                     ->description("print the key and pad bindings in force, with where each came from, and exit");
    m.tournament = app.add_flag("--tournament")
                       ->description(
                           "every ordered pair of the machines with patterns fights, computer "
                           "against computer; prints the figures");
    m.data = app.add_option("--data", options.window.dataDir, "folder of the sound and music files")
                 ->check(CLI::ExistingDirectory)
                 ->type_name("DIR");
    m.screenshot =
        app.add_option("--screenshot", given.screenshotFile, "save the last frame as a PNG")->type_name("FILE");

    const std::string window = "Window";
    // Kept together so that KeepModesApart can refuse them all with --headless, --replays,
    // --tournament, --catalogue and --controls.
    m.windowOnly = {
        app.add_option("--scale", options.window.display.scale,
                       "enlarge the window N times, for this run (default: as last left, at first the "
                       "largest that fits the display)")
            ->check(CLI::Range(1, kLargestScale))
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
        m.record =
            app.add_option("--record", options.window.recordFile, "write the keys and joysticks of the run as a script")
                ->type_name("FILE")
                ->group(window),
        m.replay = app.add_option("--replay", options.window.replayFile, "play a script, then the live input")
                       ->type_name("FILE")
                       ->group(window),
        app.add_option("--exit-after", options.window.exitAfter, "close the window after N frames")
            ->check(positive)
            ->type_name("N")
            ->group(window),
    };

    const std::string online = "Online versus";
    // expected(0, 1) lets --host come with or without a PORT.
    m.host = app.add_option("--host", given.hostPort, "host an online versus game on UDP PORT (default 7447)")
                 ->expected(0, 1)
                 ->type_name("[PORT]")
                 ->group(online);
    m.join =
        app.add_option("--join", given.joinAddress, "join the online versus game hosted at HOST (default port 7447)")
            ->type_name("HOST[:PORT]")
            ->excludes(m.host)
            ->group(online);
    m.watchLive = app.add_option("--spectate", given.watchAddress,
                                 "watch the online versus game hosted at HOST (default port 7447) live; with --lobby, "
                                 "the game PLAYER hosts there")
                      ->type_name("HOST[:PORT]|PLAYER")
                      ->group(online);
    // Each of these needs --host; Settle checks that after the parse.
    m.hostOnly = {
        app.add_flag(
               "--no-spectators", [&options](std::int64_t) { options.online.watchersAllowed = false; },
               "host a game nobody may watch")
            ->group(online),
        app.add_option("--max-watchers", options.online.maxWatchers,
                       "let at most N watch the hosted game at once (default 8)")
            ->check(CLI::Range(0, 8))
            ->type_name("N")
            ->group(online),
        app.add_option("--watch-delay", given.watchDelaySeconds,
                       "keep the hosted game's watchers SECONDS behind the players (default 3)")
            ->check(CLI::Range(0, 60))
            ->type_name("SECONDS")
            ->group(online),
    };
    m.noRouter =
        app.add_flag("--no-upnp", given.noUpnp, "host without asking the router to open the port (NAT-PMP, UPnP)")
            ->group(online);
    m.lobby = app.add_option("--lobby", given.lobby,
                             "meet players in the lobby at SERVER (default port: from DNS, else 5222): opens the "
                             "lobby screen; with --host list a game there, with --join NAME join NAME's game")
                  ->type_name("SERVER[:PORT]")
                  ->group(online);
    m.lobbyOnly = {
        app.add_option("--name", options.online.name, "the player's name in the lobby")
            ->type_name("NAME")
            ->group(online),
        app.add_option("--lobby-ca", options.online.lobbyCa,
                       "check the lobby's certificate against the authority in FILE (default: the system's)")
            ->check(CLI::ExistingFile)
            ->type_name("FILE")
            ->group(online),
    };
    m.onlineOnly = {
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
    m.script = app.add_option("--script", options.headless.scriptFile, "input script (- = standard input)")
                   ->type_name("FILE")
                   ->group(run);
    // Every option in this list needs --headless; --cpu-vs-cpu, --save-replay and --seek are added
    // below.
    m.headlessOnly = {
        m.script,
        m.frames = app.add_option("--frames", options.headless.frames, "run N frames (default: until the script ends)")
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
        m.versus =
            app.add_flag("--versus", options.headless.versus, "hold the title's mode row at VS_Mode (a session's log)")
                ->group(run),
    };
    // Exactly two values are read, and each one is checked against the range 1..13 on its own.
    m.cpuVsCpu = app.add_option("--cpu-vs-cpu", options.headless.cpuVsCpu,
                                "one tournament fight of machines A and B instead of a script")
                     ->expected(2)
                     ->check(CLI::Range(1, 13))
                     ->type_name("A B")
                     ->group(run);
    m.headlessOnly.push_back(m.cpuVsCpu);
    m.saveReplay = app.add_option("--save-replay", options.headless.saveReplayFile,
                                  "save the script's first fight, from its introduction to its result, as a replay")
                       ->type_name("FILE")
                       ->group(run);
    // --watch is not made headless-only, because without --headless it opens the replay viewer in
    // a window.
    m.watch = app.add_option("--watch", options.headless.watchFile,
                             "open a replay in the viewer; with --headless, play it instead of a script")
                  ->type_name("FILE")
                  ->group(run);
    m.seek = app.add_option("--seek", options.headless.seek,
                            "with --watch: visit these frames of the replay in turn; the outputs are taken at the last")
                 ->delimiter(',')
                 ->check(CLI::Range(0, INT_MAX))
                 ->type_name("N[,N...]")
                 ->group(run);
    for (CLI::Option* option : {m.saveReplay, m.seek}) m.headlessOnly.push_back(option);
    m.replays =
        app.add_flag("--replays")
            ->description("list the saved replays, newest first: date, mode, machines, result, length, file; and exit");
    m.replayInfo = app.add_option("--replay-info", options.replayInfoFile,
                                  "print a replay's header and footer as one JSON object and exit")
                       ->type_name("FILE");

    const std::string fights = "Computer fights";
    m.seed =
        app.add_option("--seed", options.tournament.seed, "the run's seed (default 1)")->type_name("S")->group(fights);
    m.framesCap =
        app.add_option("--frames-cap", options.tournament.framesCap, "a fight this long is a draw (default 3600)")
            ->check(positive)
            ->type_name("N")
            ->group(fights);
    m.tournamentOnly = {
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

    const std::string room = "Training";
    // Two strings are read here; they become machine ids only in SettleTraining, after the parse.
    m.training = app.add_option("--training", given.training,
                                "start in the training room: player 1 in machine A against a dummy in B (a catalogue "
                                "id 1..13 or a name); with --headless, from --script")
                     ->expected(2)
                     ->type_name("A B")
                     ->group(room);
    // The --no-refill and --no-numbers callbacks capture this reference, so they write into the
    // local `training` while app.parse runs.
    TrainingOptions& chosen = training.options;
    m.trainingOnly = {
        app.add_option("--dummy", given.dummy,
                       "what the dummy does: stand (default), guard, cpu, player2, or playback FILE (a script of "
                       "seat 2's keys, looped)")
            ->expected(1, 2)
            ->type_name("MODE [FILE]")
            ->group(room),
        app.add_flag_callback(
               "--no-refill", [&chosen] { chosen.refill = false; },
               "armour, energy and ammunition do not come back after a pause in the fight")
            ->group(room),
        app.add_flag_callback(
               "--no-numbers", [&chosen] { chosen.numbers = false; }, "no numbers of the last hit on screen")
            ->group(room),
        app.add_flag("--hitboxes", chosen.hitboxes, "outline the boxes the hits are judged by")->group(room),
    };

    // Must come after every option is added and before the parse, because the exclusions and needs
    // are checked during the parse.
    KeepModesApart(m);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // --help ends the parse with CLI::Success; app.exit prints the help and returns its code,
        // 0.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kravolt: " << e.what() << " (see --help)\n";
        return 2;
    }

    if (const std::string fault = Settle(m, given, options); !fault.empty()) {
        std::cerr << "kravolt: " << fault << " (see --help)\n";
        return 2;
    }
    // An empty optional tells the caller to go on and start the run.
    if (!*m.training) return std::nullopt;
    // A name that is no machine's or mode's is told with the names that are.
    if (const std::string fault = SettleTraining(given, training); !fault.empty()) {
        std::cerr << "kravolt: " << fault << "\n";
        return 1;
    }
    (options.mode == RunMode::Headless ? options.headless.training : options.window.training) = training;
    return std::nullopt;
}
