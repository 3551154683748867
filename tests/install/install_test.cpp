// The game as a user gets it: installed under a prefix by `cmake --install`, or
// as a Debian package, and started from a folder of the user's own.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_process.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = KRAVOLT_BUILD_DIR;
const std::string kAppId = KRAVOLT_APP_ID;

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

bool Have(const std::string& program) { return std::system(("command -v " + program + " > /dev/null").c_str()) == 0; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Every "--option" (and "-h") named in a text.
std::set<std::string> OptionsIn(const std::string& text) {
    std::set<std::string> options;
    const std::regex option(R"((^|[^a-z0-9-])(--[a-z][a-z0-9-]*|-h)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        options.insert((*it)[2]);
    return options;
}

std::string Joined(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += " " + item;
    return text;
}

// What a run wrote to SDL's disk audio driver: true when any sample is not silence.
bool Sounded(const fs::path& raw) {
    const std::string bytes = ReadFile(raw);
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
}

// A window run in `dir` on `display` of `command` (the program and what it is
// given), whose speakers are the file `raw`, written faster than real time: two
// seconds of the title.
Result WindowRun(const fs::path& dir, const std::string& display, const fs::path& raw, const std::string& command) {
    return RunCommand(dir, "DISPLAY=" + display + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(raw) +
                               " SDL_DISKAUDIODELAY=1 ASAN_OPTIONS='" + WithoutLeakCheck() + "' timeout 120 " +
                               command + " --no-attract --exit-after 120");
}

// The title after 30 frames, drawn headless by `program` started in `dir`.
std::string TitleShot(const fs::path& dir, const fs::path& program, const std::string& name, Result& run) {
    std::ofstream(dir / "idle.txt") << "30\n";
    run = RunCommand(dir, Quote(program) + " --headless --script idle.txt --screenshot " + name);
    return ReadFile(dir / name);
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir();
        prefix_ = dir_ / "prefix";
        work_ = dir_ / "home";
        fs::create_directories(work_);
        const Result install =
            RunCommand(dir_, Quote(KRAVOLT_CMAKE) + " --install " + Quote(kBuild) + " --prefix " + Quote(prefix_));
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_, prefix_, work_;
};

TEST_F(Installed, LaysOutTheProgramSoundsAndIconsAsADesktopExpects) {
    EXPECT_EQ(fs::status(prefix_ / "bin/kravolt").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    std::set<std::string> built, installed;
    for (const auto& entry : fs::directory_iterator(kBuild / "data")) built.insert(entry.path().filename());
    for (const auto& entry : fs::directory_iterator(prefix_ / "share/kravolt"))
        installed.insert(entry.path().filename());
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(installed, built) << "every generated sound and piece of music is installed, and nothing else";

    for (int size : {32, 48, 64, 128, 256}) {
        const std::string edge = std::to_string(size);
        const fs::path icon = prefix_ / "share/icons/hicolor" / (edge + "x" + edge) / "apps" / (kAppId + ".png");
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
}

TEST_F(Installed, DesktopEntryAndMetadataPassTheValidatorsAndNameWhatIsInstalled) {
    if (!Have("desktop-file-validate") || !Have("appstreamcli"))
        GTEST_SKIP() << "desktop-file-utils or appstream is not installed (scripts/deps installs them)";
    const fs::path desktop = prefix_ / "share/applications" / (kAppId + ".desktop");
    const fs::path metainfo = prefix_ / "share/metainfo" / (kAppId + ".metainfo.xml");

    const Result entry = RunCommand(dir_, "desktop-file-validate " + Quote(desktop));
    EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
    EXPECT_EQ(entry.out + entry.err, "") << "no warnings either";
    const Result meta = RunCommand(dir_, "appstreamcli validate --no-net " + Quote(metainfo));
    EXPECT_EQ(meta.exitCode, 0) << meta.out << meta.err;

    // The validators read one file each; that the files agree with one another
    // and with what was installed is for us to see.
    const std::string text = ReadFile(desktop);
    EXPECT_NE(text.find("\nExec=kravolt\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + kAppId + "\n"), std::string::npos) << text;
    const std::string meta_text = ReadFile(metainfo);
    EXPECT_NE(meta_text.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(meta_text.find("<binary>kravolt</binary>"), std::string::npos);
    EXPECT_NE(meta_text.find("<release version=\"" + std::string(PROJECT_VERSION) + "\""), std::string::npos)
        << "the newest release is the program's version";
    EXPECT_NE(meta_text.find("<screenshot type=\"default\">"), std::string::npos);
}

TEST_F(Installed, ManualPageRendersCleanlyAndCoversEveryOption) {
    const fs::path page = prefix_ / "share/man/man6/kravolt.6.gz";
    ASSERT_TRUE(fs::exists(page));
    if (Have("man")) {
        const Result render =
            RunCommand(dir_, "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l -Tutf8 " + Quote(page) + " > /dev/null");
        EXPECT_EQ(render.exitCode, 0) << render.err;
        EXPECT_EQ(render.err, "") << "groff's warnings";
    }

    const Result help = RunCommand(work_, Quote(prefix_ / "bin/kravolt") + " --help");
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::set<std::string> program = OptionsIn(help.out);
    ASSERT_GT(program.size(), 10u) << help.out;

    const Result source = RunCommand(dir_, "gzip -dc " + Quote(page));
    ASSERT_EQ(source.exitCode, 0) << source.err;
    std::string manual = std::regex_replace(source.out, std::regex(R"(\\-)"), "-");
    const std::set<std::string> documented = OptionsIn(manual);

    std::set<std::string> missing, stale;
    std::set_difference(program.begin(), program.end(), documented.begin(), documented.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(documented.begin(), documented.end(), program.begin(), program.end(),
                        std::inserter(stale, stale.end()));
    EXPECT_TRUE(missing.empty()) << "options the manual page leaves out:" << Joined(missing);
    EXPECT_TRUE(stale.empty()) << "options the manual page names that the program does not have:" << Joined(stale);
}

TEST_F(Installed, RunsHeadlessFromAnotherFolderAndDrawsAsTheBuildDoes) {
    Result installed, built;
    const std::string shot = TitleShot(work_, prefix_ / "bin/kravolt", "installed.png", installed);
    const std::string reference = TitleShot(dir_, KRAVOLT_BIN, "built.png", built);
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(PngSize(work_ / "installed.png"), std::make_pair(795, 580));
    EXPECT_TRUE(shot == reference) << "the installed program draws the title as the built one does";
}

TEST_F(Installed, PlaysItsMusicInAWindowFromAnotherFolder) {
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no virtual display could be started";
    const fs::path program = prefix_ / "bin/kravolt";

    const Result run = WindowRun(work_, display.name(), dir_ / "music.raw", Quote(program));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Sounded(dir_ / "music.raw")) << "the title's music was not found beside the installed program";
    EXPECT_EQ(run.err.find("kravolt:"), std::string::npos) << "no notice of sound missing:\n" << run.err;

    // Without its sound files the same run is silent: the sound above is theirs.
    fs::create_directories(dir_ / "empty");
    const Result silent =
        WindowRun(work_, display.name(), dir_ / "silent.raw", Quote(program) + " --data " + Quote(dir_ / "empty"));
    ASSERT_EQ(silent.exitCode, 0) << silent.err;
    EXPECT_FALSE(Sounded(dir_ / "silent.raw"));
}

// The package a Debian machine installs: built by CPack from this build,
// installed and removed with apt, as a user would. It changes the machine, so
// it runs only as root (as CI does) and leaves alone a kravolt installed before.
class Package : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the package is made from the plain build, not the sanitized one";
#endif
        if (geteuid() != 0) GTEST_SKIP() << "installing a package needs root; run as root (as CI does) to test it";
        if (!Have("apt-get")) GTEST_SKIP() << "apt-get is missing";
        if (Status() != "") GTEST_SKIP() << "a kravolt package is installed here already: it is left alone";
        dir_ = TestDir();
    }
    void TearDown() override {
        if (installed_ && Status() != "") Apt("remove kravolt");
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // dpkg's status of the kravolt package ("ii " when installed); empty when
    // nothing of it is left, not even its records.
    static std::string Status() {
        const Result status = RunCommand(fs::temp_directory_path(), "dpkg-query -W -f='${db:Status-Abbrev}' kravolt");
        return status.exitCode != 0 || status.out.size() < 2 || status.out[1] == 'n' ? "" : status.out;
    }

    Result Apt(const std::string& what) {
        return RunCommand(dir_, "DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 " + what);
    }

    // The package that holds `file`, as dpkg knows it: by the name it was
    // found under, else by its real path (a library's name is a link, and /lib
    // may be a link to /usr/lib).
    std::string Owner(const fs::path& file) {
        std::error_code error;
        for (const fs::path& name : {file, fs::canonical(file, error)}) {
            const Result owner = RunCommand(dir_, "dpkg -S " + Quote(name));
            if (owner.exitCode == 0) return owner.out.substr(0, owner.out.find_first_of(":,"));
        }
        return "(no package holds " + file.string() + ")";
    }

    fs::path dir_;
    bool installed_ = false;
};

TEST_F(Package, InstallsDeclaresWhatItUsesRunsAndRemovesCleanly) {
    const Result pack = RunCommand(dir_, Quote(KRAVOLT_CPACK) + " -G DEB --config " +
                                             Quote(kBuild / "CPackConfig.cmake") + " -B " + Quote(dir_ / "out"));
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(dir_ / "out"))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << pack.out;
    EXPECT_EQ(deb.filename().string().rfind("kravolt_" + std::string(PROJECT_VERSION) + "_", 0), 0u) << deb;

    installed_ = true;
    const Result install = Apt("install " + Quote(deb));
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    ASSERT_EQ(Status(), "ii ");
    const std::vector<std::string> files = Lines(RunCommand(dir_, "dpkg -L kravolt").out);

    // Played as a user would: from the menu's command, in a folder of their own,
    // with its music found in the package. Every file it opens is watched.
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no virtual display could be started";
    fs::create_directories(dir_ / "home");
    const std::string watch = Have("strace") ? "strace -f -qq -e trace=openat -e status=successful -o ../opened " : "";
    const Result run = WindowRun(dir_ / "home", display.name(), dir_ / "music.raw", watch + "kravolt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Sounded(dir_ / "music.raw")) << "the title's music was not found in the package";
    EXPECT_EQ(run.err.find("kravolt:"), std::string::npos) << "no notice of sound missing:\n" << run.err;

    // What the game needs on a machine that has only what the package asks for:
    // the libraries it links, and the font and soundfont it reads itself.
    const std::string depends = RunCommand(dir_, "dpkg-deb -f " + Quote(deb) + " Depends").out;
    std::set<std::string> declared;
    const std::regex name(R"((^|[,|]\s*)([a-z0-9][a-z0-9+.-]+))");
    for (auto it = std::sregex_iterator(depends.begin(), depends.end(), name); it != std::sregex_iterator(); ++it)
        declared.insert((*it)[2]);
    std::map<std::string, std::string> found;  // each library's soname and the file the loader takes
    for (const std::string& line : Lines(RunCommand(dir_, "ldd /usr/bin/kravolt").out)) {
        const std::size_t arrow = line.find(" => /");
        if (arrow != std::string::npos)
            found[line.substr(line.find_first_not_of(" \t"), arrow - line.find_first_not_of(" \t"))] =
                line.substr(arrow + 4, line.rfind(" (") - arrow - 4);
    }
    std::set<std::string> needed;
    for (const std::string& line : Lines(RunCommand(dir_, "objdump -p /usr/bin/kravolt").out)) {
        std::istringstream fields(line);
        std::string tag, soname;
        if (fields >> tag >> soname && tag == "NEEDED") {
            EXPECT_TRUE(found.count(soname)) << soname << " is not found";
            needed.insert(Owner(found[soname]));
        }
    }
    if (!watch.empty()) {
        const std::regex data(R"re("(/usr/share/(fonts|sounds)/[^"]+)")re");
        const std::string opened = ReadFile(dir_ / "opened");
        for (auto it = std::sregex_iterator(opened.begin(), opened.end(), data); it != std::sregex_iterator(); ++it)
            needed.insert(Owner((*it)[1].str()));
    }
    EXPECT_GT(needed.size(), 5u);
    for (const std::string& package : needed)
        EXPECT_TRUE(declared.count(package))
            << package << " is used but the package does not depend on it: " << depends;

    const Result remove = Apt("remove kravolt");
    ASSERT_EQ(remove.exitCode, 0) << remove.out;
    EXPECT_EQ(Status(), "") << "removed, nothing of it is left in dpkg's records";
    for (const std::string& file : files) {
        const bool ours = file.find("/kravolt") != std::string::npos || file.find(kAppId) != std::string::npos;
        if (ours) {
            EXPECT_FALSE(fs::exists(file)) << file << " is left behind";
        }
    }
}

}  // namespace
