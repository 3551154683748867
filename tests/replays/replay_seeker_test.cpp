// Moving about a replay lands where playing it straight does: the same game,
// the same pixels, the same inputs and music piece, however it got there.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string_view>

#include "replays/replay_player.h"
#include "replays/replay_seeker.h"
#include "script_fights.h"

namespace {

// What straight play leaves after each frame of a replay.
struct Straight {
    std::vector<Game> games;
    std::vector<std::size_t> pictures;  // a hash of the back buffer
    std::vector<HeldInputs> held;
    std::vector<std::string> pieces;
};

std::size_t PictureHash(const TCanvas& canvas) {
    const std::string_view bytes(reinterpret_cast<const char*>(canvas.Pixels()),
                                 std::size_t(canvas.Width()) * canvas.Height() * 4);
    return std::hash<std::string_view>()(bytes);
}

Straight PlayStraight(const Replay& replay) {
    Straight straight;
    auto player = std::make_unique<ReplayPlayer>(replay);
    auto view = std::make_unique<View>();
    const Devices devices(*view, player->Input(), platform::NoAudio(), platform::NoClock());
    SetTheStage(devices);
    auto note = [&](const HeldInputs& held) {
        straight.games.push_back(player->State());
        straight.pictures.push_back(PictureHash(view->BackBuffer));
        straight.held.push_back(held);
        straight.pieces.push_back(view->Music.FileName);
    };
    note({});
    while (player->PlayFrame(devices) == ReplayPlayer::Step::Played) note(ReadHeldInputs(player->Input()));
    return straight;
}

struct Fight {
    Replay replay;
    Straight straight;
};

// The corpus's versus round: over 600 frames, ten keyframe intervals.
const Fight& Round() {
    static const Fight* fight = [] {
        auto f = new Fight;
        Game last;
        f->replay = RecordScriptFight("vs-rounds-1", last);
        f->straight = PlayStraight(f->replay);
        return f;
    }();
    return *fight;
}

// Where the seeker stands agrees with straight play at that frame.
void ExpectAsStraight(const ReplaySeeker& seeker, const Straight& straight, const std::string& where) {
    const std::uint32_t n = seeker.Frame();
    ASSERT_LT(n, straight.games.size()) << where;
    EXPECT_EQ(std::memcmp(&seeker.State(), &straight.games[n], sizeof(Game)), 0) << where << ": game at " << n;
    EXPECT_EQ(PictureHash(seeker.Picture()), straight.pictures[n]) << where << ": pixels at " << n;
    EXPECT_EQ(seeker.Held(), straight.held[n]) << where << ": inputs at " << n;
    EXPECT_EQ(seeker.Music().FileName, straight.pieces[n]) << where << ": piece at " << n;
}

// A walk about the replay: Seek(n) for n >= 0, n steps back for -n.
struct Walk {
    const char* name;
    std::vector<int> moves;
    int ends;
};

TEST(ReplaySeeker, EveryWalkLandsOnTheGameAndPixelsOfStraightPlay) {
    const Fight& round = Round();
    const int last = int(round.replay.frames);
    ASSERT_GT(last, 600);
    const Walk walks[] = {
        {"forward, back and forward again", {300, 100, 500}, 500},
        {"to keyframes and just before them", {240, 239, 60, 59, 0}, 0},
        {"within one interval both ways", {130, 175, 131, 170}, 170},
        {"back across a keyframe", {121, -3}, 118},
        {"back past the ring, across two keyframes", {250, -130}, 120},
        {"back to the start and no further", {5, -10}, 0},
        {"back from the last frame", {last, -1, -1}, last - 2},
        {"back, then seek forward and back again", {400, -2, 460, -61}, 399},
        {"past the end stops at the end", {last + 100}, last},
    };
    for (const Walk& walk : walks) {
        auto seeker = std::make_unique<ReplaySeeker>(round.replay);
        ASSERT_TRUE(seeker->Loaded());
        ASSERT_EQ(seeker->Frames(), round.replay.frames);
        ExpectAsStraight(*seeker, round.straight, std::string(walk.name) + ", loaded");
        for (int move : walk.moves) {
            if (move >= 0) {
                seeker->Seek(std::uint32_t(move));
                ExpectAsStraight(*seeker, round.straight, walk.name);
            } else {
                for (int n = 0; n < -move; ++n) {
                    seeker->Back();
                    ExpectAsStraight(*seeker, round.straight, walk.name);
                }
            }
        }
        EXPECT_EQ(seeker->Frame(), std::uint32_t(walk.ends)) << walk.name;
    }
}

TEST(ReplaySeeker, ForwardAfterMovingAboutPlaysOnAsStraight) {
    const Fight& round = Round();
    auto seeker = std::make_unique<ReplaySeeker>(round.replay);
    seeker->Seek(200);
    for (int n = 0; n < 5; ++n) seeker->Back();
    for (int n = 0; n < 70; ++n) {
        ASSERT_TRUE(seeker->Forward(platform::NoAudio()));
        ExpectAsStraight(*seeker, round.straight, "forward after back");
    }
    seeker->Seek(round.replay.frames);
    EXPECT_FALSE(seeker->Forward(platform::NoAudio()));
    EXPECT_EQ(seeker->Frame(), round.replay.frames);
}

TEST(ReplaySeeker, AChecksumThatDisagreesEndsWhatCanBeReached) {
    Replay replay = Round().replay;
    replay.checksums[2] ^= 1;
    auto seeker = std::make_unique<ReplaySeeker>(replay);
    EXPECT_FALSE(seeker->Loaded());
    EXPECT_EQ(seeker->OutOfStep(), 3 * kReplayChecksumFrames);
    EXPECT_EQ(seeker->Frames(), 3 * kReplayChecksumFrames);
    seeker->Seek(500);
    EXPECT_EQ(seeker->Frame(), 3 * kReplayChecksumFrames);
    ExpectAsStraight(*seeker, Round().straight, "out of step");
}

TEST(ReplaySeeker, ACutReplayReachesItsCut) {
    Replay replay = Round().replay;
    // As a file cut inside its fifth chunk reads: four whole chunks and their checksums.
    replay.frames = 250;
    replay.checksums.resize(4);
    replay.ending = FightEnding::Cut;
    auto seeker = std::make_unique<ReplaySeeker>(replay);
    EXPECT_TRUE(seeker->Loaded());
    EXPECT_EQ(seeker->Frames(), 250u);
    seeker->Seek(400);
    ExpectAsStraight(*seeker, Round().straight, "cut");
    EXPECT_EQ(seeker->Frame(), 250u);
}

// The moments as read off straight play: the first frame an armour is lower
// than the frame before, the first frame a machine is down or the banner shows.
TEST(ReplaySeeker, TheFightsMomentsAreItsFirstHitAndItsKnockOut) {
    const Fight& round = Round();
    const std::vector<Game>& games = round.straight.games;
    std::uint32_t hit = 0, down = 0;
    for (std::uint32_t n = 1; n < games.size(); ++n) {
        for (int s = 0; s < 2; ++s)
            if (hit == 0 && games[n].Seats[s].Player.Armor < games[n - 1].Seats[s].Player.Armor) hit = n;
        if (down == 0 && (games[n].Screen.KnockOut != 0 || games[n].Screen.Stage == kStageResultBanner)) down = n;
    }
    ASSERT_NE(hit, 0u);
    ASSERT_GT(down, hit);

    auto seeker = std::make_unique<ReplaySeeker>(round.replay);
    const std::vector<ReplaySeeker::Moment>& moments = seeker->Moments();
    ASSERT_EQ(moments.size(), 2u);
    EXPECT_EQ(moments[0].kind, MomentKind::FirstHit);
    EXPECT_EQ(moments[0].frame, hit);
    EXPECT_EQ(moments[1].kind, MomentKind::KnockOut);
    EXPECT_EQ(moments[1].frame, down);

    // A replay cut before anyone is hit has no moments.
    Replay early = round.replay;
    early.frames = hit - 1;
    EXPECT_TRUE(ReplaySeeker(early).Moments().empty());
}

}  // namespace
