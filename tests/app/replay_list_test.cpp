// kravolt --replays: the saved fights newest first in aligned columns, or where
// they would be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "replays/catalogue_digest.h"
#include "replays/replay_library.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

// The replay carries the running game's version and catalogue digest, and its start has machines 9
// and 1, which the listing names BY2_LIZARD and Lizard. The single input run holds no keys for all
// the frames. One checksum is stored per kReplayChecksumFrames frames, and its value is just the
// frame number.
Replay Fight(ReplayKind kind, std::uint32_t frames, std::int32_t winner, const std::string& started) {
    Replay replay;
    replay.header.gameVersion = GameVersion();
    replay.header.catalogue = CatalogueDigest();
    replay.header.kind = kind;
    replay.header.started = started;
    replay.header.start = DescribeStart(NewGame());
    replay.header.start.machines[0] = 9;
    replay.header.start.machines[1] = 1;
    replay.inputs = {InputRun{frames, {}}};
    for (std::uint32_t f = 0; f < frames; f += kReplayChecksumFrames) replay.checksums.push_back(f);
    replay.frames = frames;
    replay.winner = winner;
    replay.ending = FightEnding::Result;
    return replay;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ReplayList, ListsNewestFirstInColumnsOrSaysWhereReplaysLive) {
    const fs::path dir = TestDir();
    const fs::path folder = dir / "data" / "kravolt" / "replays";
    // TZ=UTC fixes how start times are printed. XDG_DATA_HOME points into the test directory,
    // which makes the replay folder dir/data/kravolt/replays.
    const std::string run = "TZ=UTC XDG_DATA_HOME='" + (dir / "data").string() + "' " + KRAVOLT_BIN + " --replays";

    // The listing runs before the folder exists, so it prints where replays will be saved instead
    // of a table, and still exits with code 0.
    const Result empty = RunCommand(dir, run);
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out, "No replays yet: every fight played in the window is saved in " + folder.string() + "\n");

    fs::create_directories(folder);
    // (12 × 60 + 5) × 60 = 43500 frames is listed as 12:05, and the 600-frame versus fight as
    // 0:10, so durations are counted at 60 frames a second.
    std::ofstream(folder / "2020-01-01_120000_story.kvreplay", std::ios::binary)
        << WriteReplay(Fight(ReplayKind::Story, (12 * 60 + 5) * 60, 2, "2020-01-01T11:58:00Z"));
    std::ofstream(folder / "2020-01-02_120000_versus.kvreplay", std::ios::binary)
        << WriteReplay(Fight(ReplayKind::Versus, 600, 1, "2020-01-02T11:59:50Z"));
    // This file has the wrong header. It still gets a row, with a dash in every column the header
    // would have filled and the reason at the end.
    std::ofstream(folder / "2020-01-03_120000_versus.kvreplay", std::ios::binary) << "KRAVOLT REPLAY 9\n{}\n";
    std::string error;
    // Marking the story fight as kept adds "kept" after its file name in the listing.
    ASSERT_TRUE(SetKept(folder.string(), "2020-01-01_120000_story.kvreplay", true, error)) << error;

    const Result listed = RunCommand(dir, run);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    const std::vector<std::string> lines = Lines(listed.out);
    ASSERT_EQ(lines.size(), 3u) << listed.out;
    // rfind with position 0 checks only that the line starts with this text. The order of the rows
    // shows the newest file first: 01-03, then 01-02, then 01-01.
    EXPECT_EQ(lines[0].rfind("-                 -       -                     -             -      "
                             "2020-01-03_120000_versus.kvreplay  cannot be played: not a Kravolt replay",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(lines[1],
              "2020-01-02 11:59  versus  BY2_LIZARD vs Lizard  player 1 won  0:10   "
              "2020-01-02_120000_versus.kvreplay");
    EXPECT_EQ(lines[2],
              "2020-01-01 11:58  story   BY2_LIZARD vs Lizard  player 2 won  12:05  "
              "2020-01-01_120000_story.kvreplay  kept");
    fs::remove_all(dir);
}

}  // namespace
