// The window's size on displays of different sizes: whole scales that fit, full
// screen centred, a resize that snaps, and what the player chose remembered.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/window_settings.h"
#include "support/display_client.h"
#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kClientWidth = 797;
constexpr int kClientHeight = 578;
constexpr std::uint32_t kFace = 0xF0F0F0;  // the form's colour, right of the game's 795 columns

struct DisplayCase {
    const char* size;
    int windowed;    // the scale the window opens at
    int fullscreen;  // the scale full screen shows
};
const DisplayCase kDisplays[] = {
    {"3840x2160", 3, 3},
    {"1920x1080", 1, 1},
    {"1280x800", 1, 1},
};

// A window manager of the test's own, its files in `home`: full screen is a
// request to one, and a bare X server has none.
class WindowManager {
public:
    WindowManager(const std::string& display, const fs::path& home) {
        fs::create_directories(home);
        pid_ = Spawn({"openbox", "--sm-disable"},
                     {"DISPLAY=" + display, "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                      "XDG_CACHE_HOME=" + (home / "cache").string(), "XDG_DATA_HOME=" + (home / "data").string()},
                     home);
        DisplayClient x(display);
        for (int tries = 0; tries < 200 && x.Connected() && !running_; ++tries) {
            running_ = x.WindowManagerRunning();
            if (!running_) std::this_thread::sleep_for(50ms);
        }
    }
    ~WindowManager() {
        kill(pid_, SIGTERM);
        if (!WaitExit(pid_, 5s)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Running() const { return running_; }
    static bool Available() { return std::system("command -v openbox > /dev/null") == 0; }

private:
    pid_t pid_ = 0;
    bool running_ = false;
};

class WindowSize : public testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
        dir_ = TestDir();
    }
    void TearDown() override {
        CloseDisplay();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // A display of `size` of the test's own, the one before closed; empty when it
    // could not be started. `manager`: with a window manager on it.
    std::string OpenDisplay(const std::string& size, bool manager = false) {
        CloseDisplay();
        display_.emplace(size);
        if (manager && !display_->name().empty()) {
            manager_.emplace(display_->name(), dir_ / "wm");
            if (!manager_->Running()) return "";
        }
        return display_->name();
    }
    // Xlib ends the program when a display it is connected to goes, so the game
    // and the test's own connection leave first.
    void CloseDisplay() {
        Stop();
        manager_.reset();
        display_.reset();
    }

    // The game on `display` with this test's folder as its settings folder, its
    // standard error in err.txt; false when its window did not appear.
    bool Start(const std::string& display, const std::string& args) {
        x_.emplace(display);
        game_ = Spawn({"sh", "-c", "exec " KRAVOLT_BIN " " + args + " 2> err.txt"},
                      {"DISPLAY=" + display, "XDG_CONFIG_HOME=" + dir_.string(), "SDL_AUDIODRIVER=dummy",
                       "ASAN_OPTIONS=" + WithoutLeakCheck()},
                      dir_);
        window_ = x_->Connected() ? x_->WaitForWindow("Kravolt_ProtoType2", 20) : 0;
        return window_ != 0;
    }
    // Ends the game as its close box does; its exit code.
    std::optional<int> Stop() {
        if (game_ <= 0) return std::nullopt;
        kill(game_, SIGTERM);
        std::optional<int> exitCode = WaitExit(game_, 10s);
        if (!exitCode) {
            kill(game_, SIGKILL);
            waitpid(game_, nullptr, 0);
        }
        game_ = 0;
        x_.reset();
        return exitCode;
    }

    // The window's size once it is `width` x `height`, or as it is after five seconds.
    std::pair<int, int> SizeOnceItIs(int width, int height) {
        int w = 0, h = 0;
        for (const auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
            if (x_->Size(window_, w, h) && w == width && h == height) break;
            std::this_thread::sleep_for(50ms);
        }
        return {w, h};
    }

    // What is wrong with the window's picture, or empty once it shows the game at
    // `scale`: centred, black around, each game pixel a block of one colour, the
    // form's two columns at its right. A busy machine may take a while to draw.
    std::string PictureFault(int scale) {
        std::string fault = "nothing could be read from the window";
        for (const auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
            int width = 0, height = 0;
            const std::vector<std::uint32_t> shown = x_->Grab(window_, width, height);
            if (!shown.empty()) fault = PictureFault(shown, width, height, scale);
            if (fault.empty()) break;
            std::this_thread::sleep_for(100ms);
        }
        return fault;
    }

    static std::string PictureFault(const std::vector<std::uint32_t>& shown, int width, int height, int scale) {
        const int left = (width - kClientWidth * scale) / 2, top = (height - kClientHeight * scale) / 2;
        const auto at = [&](int x, int y) { return shown[std::size_t(y) * width + x]; };
        const auto where = [](int x, int y) { return " at " + std::to_string(x) + ", " + std::to_string(y); };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int gx = x - left, gy = y - top;
                const bool inside = gx >= 0 && gy >= 0 && gx < kClientWidth * scale && gy < kClientHeight * scale;
                if (!inside) {
                    if (at(x, y) != 0) return "not black around the picture" + where(x, y);
                    continue;
                }
                const int blockX = left + gx / scale * scale, blockY = top + gy / scale * scale;
                if (at(x, y) != at(blockX, blockY))
                    return "not one colour in the block of game pixel" + where(gx / scale, gy / scale);
                if (gx / scale >= kClientWidth - 2 && at(x, y) != kFace)
                    return "the form's face is not at the picture's right" + where(x, y);
            }
        return "";
    }

    fs::path dir_;
    std::optional<VirtualDisplay> display_;
    std::optional<WindowManager> manager_;
    std::optional<DisplayClient> x_;
    pid_t game_ = 0;
    unsigned long window_ = 0;
};

TEST_F(WindowSize, OpensAtTheLargestWholeScaleThatFitsTheDisplay) {
    for (const DisplayCase& c : kDisplays) {
        SCOPED_TRACE(c.size);
        const std::string display = OpenDisplay(c.size);
        ASSERT_FALSE(display.empty());
        ASSERT_TRUE(Start(display, "--screenshot shot.png")) << "the game's window did not appear";
        EXPECT_EQ(SizeOnceItIs(kClientWidth * c.windowed, kClientHeight * c.windowed),
                  std::make_pair(kClientWidth * c.windowed, kClientHeight * c.windowed));
        EXPECT_EQ(PictureFault(c.windowed), "");
        EXPECT_EQ(Stop(), std::optional<int>(0)) << ReadFile(dir_ / "err.txt");
        EXPECT_EQ(PngSize(dir_ / "shot.png"), std::make_pair(795, 580)) << "a screenshot is the game's own size";
        EXPECT_FALSE(fs::exists(dir_ / "kravolt" / "settings.toml")) << "a size the player did not choose is not kept";
    }
}

TEST_F(WindowSize, FullScreenShowsTheLargestWholeScaleCentredAndF11LeavesIt) {
    if (!WindowManager::Available()) GTEST_SKIP() << "openbox is not installed";
    for (const DisplayCase& c : kDisplays) {
        SCOPED_TRACE(c.size);
        const std::string display = OpenDisplay(c.size, true);
        ASSERT_FALSE(display.empty()) << "no display with openbox on it";
        fs::remove_all(dir_ / "kravolt");
        ASSERT_TRUE(Start(display, "--fullscreen")) << "the game's window did not appear";
        const int screenWidth = std::stoi(c.size), screenHeight = std::stoi(std::strchr(c.size, 'x') + 1);
        EXPECT_EQ(SizeOnceItIs(screenWidth, screenHeight), std::make_pair(screenWidth, screenHeight));
        EXPECT_EQ(PictureFault(c.fullscreen), "");

        x_->PressKey(window_, "F11");
        EXPECT_EQ(SizeOnceItIs(kClientWidth * c.windowed, kClientHeight * c.windowed),
                  std::make_pair(kClientWidth * c.windowed, kClientHeight * c.windowed))
            << "out of full screen, the window is as large as the display allows";
        EXPECT_EQ(PictureFault(c.windowed), "");
        EXPECT_EQ(Stop(), std::optional<int>(0)) << ReadFile(dir_ / "err.txt");
        EXPECT_EQ(ReadFile(dir_ / "kravolt" / "settings.toml"), "[window]\nfullscreen = false\n")
            << "leaving full screen is remembered; the scale the player never chose is not";
    }
}

// On a display that opens the window at x1 and has room for x2 to be read back whole.
TEST_F(WindowSize, AResizedWindowSnapsAndIsRememberedButScaleIsForItsRunAlone) {
    const std::string display = OpenDisplay("1920x1200");
    ASSERT_FALSE(display.empty());
    const fs::path file = dir_ / "kravolt" / "settings.toml";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "[replays]\nkeep = 3\n";

    ASSERT_TRUE(Start(display, "")) << "the game's window did not appear";
    EXPECT_EQ(SizeOnceItIs(797, 578), std::make_pair(797, 578));
    x_->Resize(window_, 1650, 1150);
    EXPECT_EQ(SizeOnceItIs(1594, 1156), std::make_pair(1594, 1156)) << "nearer x2 than x1 or x3";
    EXPECT_EQ(PictureFault(2), "");
    EXPECT_EQ(Stop(), std::optional<int>(0)) << ReadFile(dir_ / "err.txt");
    WindowSettings saved = LoadWindowSettings(file.string());
    EXPECT_EQ(saved.scale, 2);
    EXPECT_FALSE(saved.fullscreen);
    EXPECT_NE(ReadFile(file).find("[replays]\nkeep = 3\n"), std::string::npos) << ReadFile(file);

    ASSERT_TRUE(Start(display, "")) << "the game's window did not appear";
    EXPECT_EQ(SizeOnceItIs(1594, 1156), std::make_pair(1594, 1156)) << "a second start opens at the scale kept";
    EXPECT_EQ(Stop(), std::optional<int>(0)) << ReadFile(dir_ / "err.txt");

    ASSERT_TRUE(Start(display, "--scale 3")) << "the game's window did not appear";
    EXPECT_EQ(SizeOnceItIs(2391, 1734), std::make_pair(2391, 1734)) << "--scale wins";
    EXPECT_EQ(Stop(), std::optional<int>(0)) << ReadFile(dir_ / "err.txt");
    EXPECT_EQ(LoadWindowSettings(file.string()).scale, 2) << "--scale is not remembered";
}

TEST_F(WindowSize, ABrokenWindowTableGivesOneLineAndTheDefaults) {
    const std::string display = OpenDisplay("1024x768");
    ASSERT_FALSE(display.empty());
    const fs::path file = dir_ / "kravolt" / "settings.toml";
    fs::create_directories(file.parent_path());
    const std::string text = "[window]\nscale = 40\n";
    std::ofstream(file) << text;

    ASSERT_TRUE(Start(display, "")) << "the game's window did not appear";
    EXPECT_EQ(SizeOnceItIs(797, 578), std::make_pair(797, 578)) << "the largest scale that fits";
    EXPECT_EQ(Stop(), std::optional<int>(0)) << "the game plays on";
    const std::string err = ReadFile(dir_ / "err.txt");
    EXPECT_EQ(err.rfind("kravolt: " + file.string() + ":2: window.scale must be a whole number from 1 to 16", 0), 0u)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ReadFile(file), text) << "the file is the player's to mend";
}

}  // namespace
