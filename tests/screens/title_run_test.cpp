// The title screen driven through the real game, headless, from scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"

namespace {

// A joystick sample at rest with the given buttons (bit 0 = button 1).
std::string Joy(unsigned buttons) { return "joy 0 32768 32768 " + std::to_string(buttons) + "\n"; }

TEST(TitleRun, MenuStaysWithinItsBoundsAndInputRepeatsEveryFrame) {
    const GameRun run = RunGame(
        "3 W\n"     // up on the top row: nothing
        "1 D\n"     // mode row: right picks VS_Mode
        "4 A\n"     // left picks War_Field, however long it is held
        "1 S\n"     // music row
        "1 A\n"     // music off
        "1 A\n"     // off stays off
        "1 D\n"     // on again
        "1 S\n"     // speed row
        "1005 D\n"  // slower, one step a frame, down to speed 1
        "1003 A\n"  // faster, up to speed 1000
        "4 S\n");   // the online, replays and training rows; training is the last: no further
    ASSERT_EQ(run.frames.size(), 3u + 1 + 4 + 1 + 1 + 1 + 1 + 1 + 1005 + 1003 + 4);
    int minCursor = 9, maxCursor = -9, minDelay = 9999, maxDelay = -9999;
    for (const auto& f : run.frames) {
        ASSERT_EQ(f.at("Stage"), int(kStageTitle));
        minCursor = std::min(minCursor, f.at("TitleCursor").get<int>());
        maxCursor = std::max(maxCursor, f.at("TitleCursor").get<int>());
        minDelay = std::min(minDelay, f.at("FrameDelay").get<int>());
        maxDelay = std::max(maxDelay, f.at("FrameDelay").get<int>());
    }
    EXPECT_EQ(minCursor, 0);
    EXPECT_EQ(maxCursor, 5);
    EXPECT_EQ(minDelay, 0);
    EXPECT_EQ(maxDelay, 999);

    const auto at = [&](int frame, const char* field) { return run.frames[frame - 1].at(field).get<int>(); };
    EXPECT_EQ(at(3, "TitleCursor"), 0);
    EXPECT_EQ(at(4, "Mode"), int(kVersus));
    EXPECT_EQ(at(8, "Mode"), int(kWarField));
    EXPECT_EQ(at(9, "TitleCursor"), 1);
    EXPECT_EQ(at(10, "MusicOn"), 0);
    EXPECT_EQ(at(11, "MusicOn"), 0);
    EXPECT_EQ(at(12, "MusicOn"), 1);
    EXPECT_EQ(at(13, "TitleCursor"), 2);
    // Each frame with D held adds one millisecond until 999 (speed 1).
    EXPECT_EQ(at(14, "FrameDelay"), 1);
    EXPECT_EQ(at(14 + 998, "FrameDelay"), 999);
    EXPECT_EQ(at(14 + 1004, "FrameDelay"), 999);
    EXPECT_EQ(at(14 + 1005, "FrameDelay"), 998);
    EXPECT_EQ(at(14 + 1005 + 1002, "FrameDelay"), 0);
    EXPECT_EQ(at(14 + 1005 + 1003, "TitleCursor"), 3);
    EXPECT_EQ(at(14 + 1005 + 1004, "TitleCursor"), 4);
    EXPECT_EQ(at(14 + 1005 + 1005, "TitleCursor"), 5);
    EXPECT_EQ(run.last().at("TitleCursor"), 5);
    EXPECT_EQ(run.last().at("Stage"), int(kStageTitle));
    // Switching the music on and off on the title leaves the opening piece alone.
    EXPECT_EQ(run.audio, (std::vector<std::string>{"0 music-open Opening1.mid", "0 music-play"}));
}

// Button 1 alone or with one other button confirms; a single other button or a
// pair without button 1 does not. Button 7 on the select screen comes back.
TEST(TitleRun, ConfirmCodesIncludeJoystickPairsWithButtonOne) {
    std::string script;
    std::vector<int> confirming = {1};  // button 1 alone
    script += Joy(1) + "1\n" + "joy 0 off\n1 N\n";
    for (int other = 2; other <= 8; ++other) {  // codes 9..15
        script += Joy(1u | 1u << (other - 1)) + "1\n" + "joy 0 off\n1 N\n";
        confirming.push_back(7 + other);
    }
    script += "1 V G\n1 N\n";  // the keyboard's guard with a weapon key reads as code 1
    const GameRun confirmed = RunGame(script);
    ASSERT_EQ(confirmed.frames.size(), 2u * 9);
    for (std::size_t i = 0; i < 9; ++i) {
        const auto& onTitle = confirmed.frames[2 * i];
        EXPECT_EQ(onTitle.at("Stage"), int(kStageSelect)) << "confirm " << i;
        EXPECT_EQ(onTitle.at("Input")[0].at("Button"), i < 8 ? confirming[i] : 1);
        EXPECT_EQ(confirmed.frames[2 * i + 1].at("Stage"), int(kStageTitle)) << "button 7 goes back to the title";
    }

    script.clear();
    std::vector<int> codes;
    for (int b = 2; b <= 8; ++b) script += Joy(1u << (b - 1)) + "1\n";
    for (int a = 2; a <= 8; ++a)
        for (int b = a + 1; b <= 8; ++b) script += Joy(1u << (a - 1) | 1u << (b - 1)) + "1\n";
    const GameRun stays = RunGame(script);
    ASSERT_EQ(stays.frames.size(), 7u + 21);
    for (const auto& f : stays.frames) {
        codes.push_back(f.at("Input")[0].at("Button").get<int>());
        EXPECT_EQ(f.at("Stage"), int(kStageTitle)) << "code " << codes.back();
    }
    std::vector<int> expected = {2, 3, 4, 5, 6, 7, 8};
    for (int code = 16; code <= 36; ++code) expected.push_back(code);
    EXPECT_EQ(codes, expected);
}

TEST(TitleRun, ConfirmingWithMusicOffStopsTheOpeningPieceAndOpensNoOther) {
    const GameRun run = RunGame("1 S\n1 A\n1 V\n1\n1 V\n120\n");
    EXPECT_EQ(run.frames[2].at("Stage"), int(kStageSelect));
    // Stopped, the piece no longer reads Open, so it is not closed: it stays stopped.
    EXPECT_EQ(run.audioOf(3), (std::vector<std::string>{"music-stop", "effect Close1.wav"}));
    EXPECT_EQ(run.frames[113].at("Stage"), int(kStageEntrance)) << "through the select screen and the introduction";
    // After that only effects: no piece is opened, played or stopped again.
    std::vector<std::string> music;
    for (const std::string& line : run.audio)
        if (line.find("music-") != std::string::npos) music.push_back(line);
    EXPECT_EQ(music, (std::vector<std::string>{"0 music-open Opening1.mid", "0 music-play", "3 music-stop"}));
    EXPECT_EQ(run.audioOf(114), (std::vector<std::string>{"effect Chase1"})) << "the fight's effect still plays";
}

}  // namespace
