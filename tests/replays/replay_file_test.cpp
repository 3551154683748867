// The .kvreplay format: what is written reads back, and what no recorder
// writes is refused with where it is wrong.
#include <gtest/gtest.h>

#include <cstring>

#include "replays/replay_file.h"
#include "replays/replay_player.h"
#include "replays/replay_recorder.h"
#include "script_fights.h"

namespace {

// Holds the game as the script left it, the replay recorded alongside, and that replay's written
// bytes. Tests compare against these three.
struct Recorded {
    Game last;
    Replay replay;
    std::string bytes;
};

// Records "vs-rounds-1" only once per test run and shares it among all tests here. The object is
// allocated and never deleted, so it stays alive until the process exits.
const Recorded& Round() {
    static const Recorded* round = [] {
        auto r = new Recorded;
        r->replay = RecordScriptFight("vs-rounds-1", r->last);
        r->bytes = WriteReplay(r->replay);
        return r;
    }();
    return *round;
}

// Plays the whole replay; the frame it stopped at and how.
ReplayPlayer::Step PlayAll(const Replay& replay, Game& end, std::uint32_t& frame) {
    auto player = std::make_unique<ReplayPlayer>(replay);
    auto view = std::make_unique<View>();
    // The devices feed the player's recorded input in place of live input, with no audio and no
    // clock.
    const Devices devices(*view, player->Input(), platform::NoAudio(), platform::NoClock());
    ReplayPlayer::Step step;
    // Steps until PlayFrame returns anything but Played. That last step, End or OutOfStep, is what
    // the caller checks.
    while ((step = player->PlayFrame(devices)) == ReplayPlayer::Step::Played) {}
    end = player->State();
    frame = player->Frame();
    return step;
}

TEST(ReplayFile, ARecordedRoundReadsBackAndPlaysToTheSameGame) {
    const Recorded& round = Round();
    // More than 600 frames makes the replay long enough to span several checksums. The third
    // checksum is altered below.
    ASSERT_GT(round.replay.frames, 600u);
    EXPECT_EQ(round.replay.ending, FightEnding::Result);
    EXPECT_EQ(round.replay.winner, round.last.Screen.Winner);

    const ReplayRead read = ReadReplay(round.bytes);
    ASSERT_TRUE(read.replay) << read.what;
    // Writing the read replay again must give the same bytes, so the reader keeps everything the
    // writer puts in.
    EXPECT_EQ(WriteReplay(*read.replay), round.bytes);
    EXPECT_EQ(read.replay->frames, round.replay.frames);
    EXPECT_EQ(read.replay->checksums, round.replay.checksums);

    Game end;
    std::uint32_t frame = 0;
    EXPECT_EQ(PlayAll(*read.replay, end, frame), ReplayPlayer::Step::End);
    EXPECT_EQ(frame, round.replay.frames);
    // The replayed end state must equal the recorded one in every byte.
    EXPECT_EQ(std::memcmp(&end, &round.last, sizeof end), 0);
}

TEST(ReplayFile, AChecksumThatDisagreesStopsThePlayAtItsFrame) {
    Replay replay = Round().replay;
    // Checksum i is checked at frame (i + 1) * kReplayChecksumFrames. Flipping a bit of checksum 2
    // must therefore stop the play as OutOfStep at frame 3 * kReplayChecksumFrames.
    replay.checksums[2] ^= 1;
    Game end;
    std::uint32_t frame = 0;
    EXPECT_EQ(PlayAll(replay, end, frame), ReplayPlayer::Step::OutOfStep);
    EXPECT_EQ(frame, 3 * kReplayChecksumFrames);
}

TEST(ReplayFile, ACutFileReadsToItsCut) {
    const std::string& bytes = Round().bytes;
    // The offset just past the second newline, where the first line and the JSON header line end
    // and the binary blocks begin.
    const std::size_t body = bytes.find('\n', bytes.find('\n') + 1) + 1;
    struct Case {
        const char* name;
        std::size_t keep;
    };
    const Case cases[] = {
        {"no footer", bytes.size() - 14},
        {"half a footer", bytes.size() - 5},
        {"inside a chunk", body + 3 * (16 + 8) + 200},
        {"inside a block's head", body + 4},
        {"only the header", body},
    };
    // Each cut must still read as a replay that ends as Cut with no winner and plays to exactly
    // its frame count. How far the cut is from the end decides whether it falls in the footer,
    // inside a block, or leaves only the header.
    for (const Case& c : cases) {
        const ReplayRead read = ReadReplay(std::string_view(bytes).substr(0, c.keep));
        ASSERT_TRUE(read.replay) << c.name << ": " << read.what;
        EXPECT_EQ(read.replay->ending, FightEnding::Cut) << c.name;
        EXPECT_EQ(read.replay->winner, 0) << c.name;
        std::uint32_t inRuns = 0;
        for (const InputRun& run : read.replay->inputs) inRuns += run.frames;
        // The input runs of what was read must add up to its frame count. This means a cut never
        // keeps a run longer than the frames it claims.
        EXPECT_EQ(inRuns, read.replay->frames) << c.name;
        EXPECT_LE(read.replay->frames, Round().replay.frames) << c.name;
        Game end;
        std::uint32_t frame = 0;
        EXPECT_EQ(PlayAll(*read.replay, end, frame), ReplayPlayer::Step::End) << c.name;
        EXPECT_EQ(frame, read.replay->frames) << c.name;
    }
}

// replaced swaps the first occurrence of a text, and patched overwrites bytes at an offset without
// changing the length. If `from` is not found, find gives npos and std::string::replace throws
// out_of_range.
TEST(ReplayFile, BadFilesAreRefusedWithWhatAndWhere) {
    const std::string& good = Round().bytes;
    const std::size_t body = good.find('\n', good.find('\n') + 1) + 1;
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    auto patched = [&](std::size_t at, std::string_view bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        ReplayFault fault;
        const char* says;
    };
    // Offsets counted from body follow the first block, going by the case names: a 4-byte tag,
    // then a 4-byte little-endian length at body + 4. Offsets counted from the end are the footer:
    // the frame count at size - 6, the winner at size - 2 and the ending at size - 1.
    const Case cases[] = {
        {"empty", "", ReplayFault::NotAReplay, "first line"},
        {"a script", "10 A\n20 LEFT\n", ReplayFault::NotAReplay, "first line"},
        {"another major", replaced("REPLAY 1", "REPLAY 2"), ReplayFault::NewerFormat, "format 2"},
        {"no header end", good.substr(0, body - 1), ReplayFault::Damaged, "line 2"},
        {"header not JSON", replaced("{\"catalogue\"", "{catalogue"), ReplayFault::Damaged, "header"},
        {"header too deep", replaced("\"format\":1", "\"x\":[[[[[[1]]]]]],\"format\":1"), ReplayFault::Damaged,
         "header"},
        {"unknown mode", replaced("\"versus\"", "\"arcade\""), ReplayFault::Damaged, "mode"},
        {"machine 14", replaced("\"machines\":[1,", "\"machines\":[14,"), ReplayFault::Damaged, "machine"},
        {"catalogue not hex", replaced(std::string(64, 'a'), std::string(64, 'z')), ReplayFault::Damaged, "catalogue"},
        {"unknown block", patched(body, "XXXX"), ReplayFault::Damaged, "unknown block"},
        {"chunk length too short", patched(body + 4, std::string("\x08\0\0\0", 4)), ReplayFault::Damaged,
         "shorter than its head"},
        {"chunk length lies", patched(body + 4, std::string("\x30\0\0\0", 4)), ReplayFault::Damaged,
         "length disagrees"},
        {"chunk out of place", patched(body + 8, std::string("\x05\0\0\0", 4)), ReplayFault::Damaged,
         "out of its place"},
        {"huge frame count", patched(body + 12, std::string("\xff\xff", 2)), ReplayFault::Damaged, "impossible counts"},
        {"huge run count", patched(body + 22, std::string("\xff\xff", 2)), ReplayFault::Damaged, "impossible counts"},
        {"run of 0 frames", patched(body + 24, std::string("\0", 1)), ReplayFault::Damaged, "no recorder writes"},
        // The training room's keys are the first seat's only.
        {"room key in seat 2", patched(body + 34, std::string("\0\x08", 2)), ReplayFault::Damaged,
         "no recorder writes"},
        {"no training in the start", replaced("\"training\":{", "\"trainer\":{"), ReplayFault::Damaged, "training"},
        {"no such dummy", replaced("\"dummy\":0", "\"dummy\":9"), ReplayFault::Damaged, "dummy"},
        {"footer counts other frames", patched(good.size() - 6, std::string("\x01\0\0\0", 4)), ReplayFault::Damaged,
         "other frames"},
        {"footer winner 3", patched(good.size() - 2, "\x03"), ReplayFault::Damaged, "impossible values"},
        {"footer says cut", patched(good.size() - 1, "\x04"), ReplayFault::Damaged, "impossible values"},
        {"more after the footer", good + "KVFR", ReplayFault::Damaged, "after the footer"},
    };
    for (const Case& c : cases) {
        const ReplayRead read = ReadReplay(c.bytes);
        // Every bad file yields no replay, the expected fault kind, and a message containing the
        // given phrase, which tells where the file is wrong.
        EXPECT_FALSE(read.replay) << c.name;
        EXPECT_EQ(read.fault, c.fault) << c.name << ": " << read.what;
        EXPECT_NE(read.what.find(c.says), std::string::npos) << c.name << ": " << read.what;
    }
}

// ReplayMismatch is empty only when both version and catalogue match. Otherwise its message names
// both versions and the first eight hex digits of each catalogue.
TEST(ReplayFile, AnotherVersionOrCatalogueIsNamedWithBoth) {
    ReplayHeader header;
    header.gameVersion = "1.1";
    header.catalogue = "3fa2b71c" + std::string(56, '0');
    const std::string here = "9c41d0e2" + std::string(56, '1');
    EXPECT_EQ(ReplayMismatch(header, "1.1", header.catalogue), "");
    EXPECT_EQ(ReplayMismatch(header, "1.2", here),
              "was made by Kravolt 1.1 (catalogue 3fa2b71c); this is Kravolt 1.2 (catalogue 9c41d0e2)");
    // The same version with another catalogue still counts as a mismatch.
    EXPECT_NE(ReplayMismatch(header, "1.1", here), "");
}

}  // namespace
