#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue.h"
#include "platform/backend.h"
#include "support/display_client.h"
#include "support/game_process.h"
#include "window/attract.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 795;
constexpr int kShownHeight = 578;  // the window's client cuts the bottom rows of the field

// ----- The attract mode as a value, without a window -----

InputFrame Idle() { return InputFrame{}; }

InputFrame WithKey(unsigned key) {
    InputFrame frame;
    frame.keys.set(key);
    return frame;
}

InputFrame WithPad(bool present, std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t buttons) {
    InputFrame frame;
    frame.joyPresent[1] = present;
    frame.joySample[1] = {x, y, z, buttons};
    return frame;
}

TEST(AttractInput, KeysButtonsAndSticksOffCentreAreInput) {
    struct Case {
        const char* name;
        InputFrame frame;
        bool input;
    };
    const Case cases[] = {
        {"nothing", Idle(), false},
        {"a key", WithKey(0x41), true},
        {"the highest key code", WithKey(0xFF), true},
        {"a pad at rest", WithPad(true, 32768, 32768, 0, 0), false},
        {"a pad's throttle, which the game never reads", WithPad(true, 32768, 32768, 65535, 0), false},
        {"a button", WithPad(true, 32768, 32768, 0, 4), true},
        {"a stick left", WithPad(true, 0, 32768, 0, 0), true},
        {"a stick a step down", WithPad(true, 32768, 32769, 0, 0), true},
        {"an absent pad's stale sample", WithPad(false, 0, 0, 0, 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(AnyInput(c.frame), c.input) << c.name;
}

Game OnStage(StageCode stage) {
    Game game = NewGame();
    game.Screen.Stage = stage;
    return game;
}

TEST(AttractMode, StartsAfterTheTitleSatIdleLongEnough) {
    struct Case {
        const char* name;
        int until;  // frames before this one are interrupted as the case says
        bool live;
        StageCode stage;
        InputFrame input;
    };
    const Case cases[] = {
        {"idle from the start", 1, true, kStageTitle, Idle()},
        {"a key held", 700, true, kStageTitle, WithKey(0x56)},
        {"a stick held", 700, true, kStageTitle, WithPad(true, 65535, 32768, 0, 0)},
        {"replayed frames without a key", 700, false, kStageTitle, Idle()},
        {"a game, not the title", 700, true, kStageSelect, Idle()},
    };
    const Game title = OnStage(kStageTitle);
    for (const Case& c : cases) {
        const Game other = OnStage(c.stage);
        AttractMode attract(7);
        int firstDemo = 0;
        for (int frame = 1; frame <= 5000 && !firstDemo; ++frame) {
            const bool interrupted = frame < c.until;
            const AttractFrame next =
                interrupted ? attract.Next(other, c.input, c.live) : attract.Next(title, Idle(), true);
            if (next == AttractFrame::Demo) firstDemo = frame;
        }
        EXPECT_EQ(firstDemo, c.until + AttractMode::kIdleFrames) << c.name;
    }
}

// Puts the demo on, as the title left alone would.
// The window's clock as the demo sees it: it counts the frame delays slept on it.
class CountingClock : public platform::Clock {
public:
    int sleeps = 0;
    void sleep(unsigned) override { ++sleeps; }
};

void StartDemo(AttractMode& attract) {
    const Game title = OnStage(kStageTitle);
    for (int frame = 0; frame < AttractMode::kIdleFrames; ++frame) attract.Next(title, Idle(), true);
    ASSERT_EQ(attract.Next(title, Idle(), true), AttractFrame::Demo);
}

TEST(AttractMode, TheWakingInputIsHeldBackFromTheTitleUntilLetGo) {
    const Game title = OnStage(kStageTitle);
    AttractMode attract(7);
    StartDemo(attract);
    attract.StepDemo(platform::NoClock());
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(attract.Next(title, WithKey(0x56), true), AttractFrame::Hold);
    EXPECT_FALSE(attract.Showing());
    EXPECT_EQ(attract.Next(title, Idle(), true), AttractFrame::Game);
    // A key after that is the title's again.
    EXPECT_EQ(attract.Next(title, WithKey(0x56), true), AttractFrame::Game);

    // The idle count starts afresh from the return.
    int idle = 0;
    while (idle < 2 * AttractMode::kIdleFrames && attract.Next(title, Idle(), true) == AttractFrame::Game) ++idle;
    EXPECT_EQ(idle, AttractMode::kIdleFrames);
}

// The demo draws from the random source of its own game value, carried from
// frame to frame and from one pair to the next: two demos of one seed play the
// same fights, picture for picture, whatever else runs between their frames.
TEST(AttractMode, DemosOfOneSeedPlayTheSameFights) {
    AttractMode quiet(11), busy(11);
    StartDemo(quiet);
    StartDemo(busy);
    AttractMode other(12);
    StartDemo(other);
    CountingClock clock;
    int stages = 0;  // the stages the demo went through, one bit each
    int frames = 0;
    // Long enough for the introduction, a whole fight and the next pair's introduction.
    for (int frame = 0; frame < 6000 && quiet.Fights() < 2; ++frame, ++frames) {
        quiet.StepDemo(clock);
        for (int extra = 0; extra < frame % 3; ++extra) other.StepDemo(platform::NoClock());
        busy.StepDemo(platform::NoClock());
        ASSERT_EQ(quiet.DemoGame().RandomState, busy.DemoGame().RandomState) << "frame " << frame;
        stages |= 1 << quiet.DemoGame().Screen.Stage;
        const std::uint32_t* shown = quiet.DemoView().Surface.Pixels();
        if (frame % 10 == 0) {
            ASSERT_TRUE(std::equal(shown, shown + kWidth * 580, busy.DemoView().Surface.Pixels())) << "frame " << frame;
        }
    }
    EXPECT_EQ(clock.sleeps, frames) << "each demo frame sleeps on the clock it is given";
    EXPECT_EQ(quiet.Fights(), 2) << "the first fight never ended";
    EXPECT_EQ(busy.Fights(), 2);
    for (StageCode stage : {kStageIntroduce, kStageEntrance, kStageFight, kStageResultBanner})
        EXPECT_TRUE(stages & (1 << stage)) << "the demo never showed stage " << stage;
}

// ----- The attract mode in the game's window -----

// A PNG's pixels as 0x00RRGGBB; empty when it cannot be read.
std::vector<std::uint32_t> PngPixels(const fs::path& path, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return {};
    width = rgb->w;
    height = rgb->h;
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * width + x] =
                static_cast<const std::uint32_t*>(rgb->pixels)[std::size_t(y) * (rgb->pitch / 4) + x] & 0xFFFFFF;
    SDL_FreeSurface(rgb);
    return pixels;
}

// The fight's status panel is drawn in pure green; neither the title nor the
// introduction has a pixel of it.
int GreenPixels(const std::vector<std::uint32_t>& pixels) {
    int green = 0;
    for (std::uint32_t pixel : pixels) green += pixel == 0x00FF00;
    return green;
}

// The field's top-left 795 x 578, where the window and the canvas coincide.
std::vector<std::uint32_t> Field(const std::vector<std::uint32_t>& pixels, int width, int height) {
    std::vector<std::uint32_t> field;
    if (width < kWidth || height < kShownHeight) return field;
    for (int y = 0; y < kShownHeight; ++y)
        field.insert(field.end(), pixels.begin() + std::ptrdiff_t(y) * width,
                     pixels.begin() + std::ptrdiff_t(y) * width + kWidth);
    return field;
}

class Attract : public DisplayTest {
protected:
    Result Kravolt(const std::string& args) {
        return RunCommand(dir_, WindowEnv(display_->name()) + "timeout 120 " + KRAVOLT_BIN + " --uncapped " + args);
    }
    bool SamePng(const std::string& a, const std::string& b) {
        return fs::exists(dir_ / a) && fs::file_size(dir_ / a) > 0 && ReadFile(dir_ / a) == ReadFile(dir_ / b);
    }
};

// White pixels where the introduction writes "Time!" of "It's Show Time!", in
// its white between its frames 20 and 80; the title never draws there.
int ShowTimeWhite(const std::vector<std::uint32_t>& pixels) {
    int white = 0;
    for (int y = 232; y < 262; ++y)
        for (int x = 460; x < 560; ++x) white += pixels[std::size_t(y) * kWidth + x] == 0xFFFFFF;
    return white;
}

// The title blinks in a cycle of 10 frames, so frames 1,800 and 1,900 of a title
// left alone look alike to the pixel: a run that ends on the title saves the same
// PNG. Frame 1,850 is the demo introduction's 50th.
TEST_F(Attract, OnlyALiveIdleTitleStartsTheDemoAndNothingOfItIsRecorded) {
    ASSERT_EQ(Kravolt("--no-attract --exit-after 1800 --screenshot title.png").exitCode, 0);
    std::ofstream(dir_ / "idle.txt") << "1800\n";
    struct Case {
        const char* args;
        bool demo;
        const char* recorded;
    };
    const Case cases[] = {
        {"--exit-after 1850", true, "1800\n"},
        {"--no-attract --exit-after 1900", false, "1900\n"},
        {"--replay idle.txt --exit-after 1900", false, "1900\n"},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "last.png");
        const Result run = Kravolt(std::string(c.args) + " --record rec.txt --screenshot last.png");
        ASSERT_EQ(run.exitCode, 0) << c.args << "\n" << run.err;
        EXPECT_EQ(SamePng("last.png", "title.png"), !c.demo) << c.args;
        int width = 0, height = 0;
        const std::vector<std::uint32_t> last = PngPixels(dir_ / "last.png", width, height);
        ASSERT_EQ(last.size(), std::size_t(kWidth) * 580) << c.args;
        EXPECT_EQ(ShowTimeWhite(last) > 50, c.demo) << c.args;
        EXPECT_EQ(ReadFile(dir_ / "rec.txt"), c.recorded) << c.args;
    }
}

// The player's game waits, untouched, through the demo: the key that ends it brings
// back the very frame the title showed last, held there while the key is down,
// since that key only wakes the title. The title's frame 1,800 is that last frame;
// a run stopped there saves it for the comparison.
TEST_F(Attract, AKeyBringsBackTheTitleAsItWas) {
    ASSERT_EQ(Kravolt("--no-attract --exit-after 1800 --screenshot title.png").exitCode, 0);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> title = PngPixels(dir_ / "title.png", width, height);
    ASSERT_EQ(title.size(), std::size_t(kWidth) * 580);
    const std::vector<std::uint32_t> titleShown = Field(title, width, height);

    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const pid_t game =
        Spawn({KRAVOLT_BIN, "--uncapped", "--screenshot", "back.png"},
              {"DISPLAY=" + display_->name(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + WithoutLeakCheck()}, dir_);
    const auto reap = [game] {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    };
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    if (!window) reap();
    ASSERT_NE(window, 0u) << "the game's window did not appear";
    x.Focus(window);

    const auto grab = [&] {
        int w = 0, h = 0;
        const std::vector<std::uint32_t> shown = x.Grab(window, w, h);
        return Field(shown, w, h);
    };
    // Polls the window until `done` holds of what it shows, for at most `limit`.
    const auto watch = [&](auto done, std::chrono::milliseconds limit) {
        std::vector<std::uint32_t> shown = grab();
        for (const auto end = std::chrono::steady_clock::now() + limit;
             !done(shown) && std::chrono::steady_clock::now() < end; shown = grab())
            std::this_thread::sleep_for(20ms);
        return shown;
    };
    // The title runs uncapped, but a sanitized build on a busy machine takes its
    // time over 1,800 frames: the wait ends as soon as the fight shows.
    const std::vector<std::uint32_t> demo =
        watch([](const auto& shown) { return GreenPixels(shown) > 2000; }, 120000ms);

    // "V" is player 1's first button: on the title it would open the selection screen.
    x.SendKey(window, "v", true);
    const std::vector<std::uint32_t> back = watch([&](const auto& shown) { return shown == titleShown; }, 20000ms);
    std::this_thread::sleep_for(300ms);
    const std::vector<std::uint32_t> held = grab();
    x.SendKey(window, "v", false);
    const std::vector<std::uint32_t> after =
        watch([&](const auto& shown) { return !shown.empty() && shown != titleShown; }, 20000ms);

    kill(game, SIGTERM);
    const std::optional<int> exitCode = WaitExit(game, 10s);
    if (!exitCode) reap();

    EXPECT_GT(GreenPixels(demo), 2000) << "no fight was shown within two minutes";
    EXPECT_EQ(back, titleShown) << "the title did not come back as it was";
    EXPECT_EQ(held, titleShown) << "the title ran on while the waking key was down";
    EXPECT_NE(after, titleShown) << "the title stood still once the key was let go";
    EXPECT_EQ(GreenPixels(after), 0) << "the demo came back";
    EXPECT_EQ(exitCode, std::optional<int>(0));
}

}  // namespace
