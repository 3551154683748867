#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the game headless on `script` and returns the decoded input of both
// seats after every frame, as {P1 Button, DirX, DirY, P2 Button, DirX, DirY}.
std::vector<std::vector<int>> InputTrace(const std::string& script) {
    const fs::path dir = fs::temp_directory_path() / ("kravolt_control_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    const std::string command = std::string(KRAVOLT_BIN) + " --headless --script '" + (dir / "input.txt").string() +
                                "' --trace '" + (dir / "trace.json").string() + "' < /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::vector<int>> frames;
    std::ifstream trace(dir / "trace.json");
    for (std::string line; std::getline(trace, line);) {
        const auto state = nlohmann::json::parse(line);
        std::vector<int> row;
        for (const auto& seat : state.at("Input"))
            for (const char* field : {"Button", "DirX", "DirY"}) row.push_back(seat.at(field).get<int>());
        frames.push_back(row);
    }
    fs::remove_all(dir);
    return frames;
}

// The title screen reads player 1 too: the script never presses right on the mode
// row and never confirms, so the game stays in story mode on the title.
TEST(HeadlessInput, KeysAndJoystickReachTheFirstSeatWhileStoryModeLeavesTheSecond) {
    const auto frames = InputTrace(
        "2 A W B LEFT NUM4\n"     // P2's keys are not read in story mode
        "1 G H A\n"               // an unknown chord keeps the last code
        "1 H J S\n"               // H+J clears it
        "joy 0 32767 40000 24\n"  // buttons 4 and 5; the joystick takes the seat
        "1 D W K\n"
        "joy 0 off\n"
        "1 K\n");
    const std::vector<std::vector<int>> expected = {
        {4, -1, 1, 0, 0, 0}, {4, -1, 1, 0, 0, 0},  {4, -1, 3, 0, 0, 0},
        {0, 0, 2, 0, 0, 0},  {27, -1, 2, 0, 0, 0}, {6, 0, 3, 0, 0, 0},
    };
    EXPECT_EQ(frames, expected);
}

}  // namespace
