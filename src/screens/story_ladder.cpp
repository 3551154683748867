#include <cstdint>
#include <span>

#include "catalogue/catalogue.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"

namespace {

// One rung of a story: beating `beaten` brings on `next`; the last rung ends the story.
struct Rung {
    std::int32_t beaten;
    std::int32_t next;
    bool complete;
};

// A PetS machine fights the Aps side: Lizard, BigMaple, PyroPhylia, EUTHANASIA, BY2_LIZARD, BuzzBee.
constexpr Rung kPetSLadder[] = {
    {1, 2, false}, {2, 3, false}, {3, 4, false}, {4, 9, false}, {9, 11, false}, {11, 1, true},
};

// An Aps machine fights the PetS side: Do-Fu, HunchBack, CafeJankey, TanlanBahao, FireDog, FlowerBomb.
constexpr Rung kApsLadder[] = {
    {6, 7, false}, {7, 8, false}, {8, 5, false}, {5, 13, false}, {13, 12, false}, {12, 6, true},
};

// The third force fights three PetS machines, then four Aps machines.
constexpr Rung kSecretLadder[] = {
    {6, 7, false}, {7, 8, false}, {8, 1, false}, {1, 2, false}, {2, 3, false}, {3, 4, false}, {4, 1, true},
};

const Rung* FindRung(std::span<const Rung> ladder, std::int32_t beaten) {
    for (const Rung& rung : ladder)
        if (rung.beaten == beaten) return &rung;
    return nullptr;
}

// Each faction's machines climb their own ladder.
std::span<const Rung> LadderOf(std::int32_t faction) {
    switch (faction) {
    case kPetS:
        return kPetSLadder;
    case kAps:
        return kApsLadder;
    default:
        return kSecretLadder;
    }
}

}  // namespace

int StoryOpponents(std::int32_t faction, std::int32_t (&opponents)[kLongestStory]) {
    const std::span<const Rung> ladder = LadderOf(faction);
    std::int32_t id = FirstStoryOpponent(faction);
    int count = 0;
    for (const Rung* rung = nullptr; count < kLongestStory; id = rung->next) {
        opponents[count++] = id;
        rung = FindRung(ladder, id);
        if (!rung || rung->complete) break;
    }
    return count;
}

// The opponent is equipped even on the last rung, so a new story finds the
// seat holding the ladder's first machine again.
void ClimbStoryLadder(Game& game, TCanvas& c, platform::AudioDevice& audio) {
    const Rung* rung = FindRung(LadderOf(game.Seats[0].Machine.Faction), game.Seats[1].Player.MachineId);
    if (!rung) return;

    game.Seats[1].Player.MachineId = rung->next;
    EquipSeat(game.Seats[1], rung->next);

    if (!rung->complete) return;
    game.Screen.Stage = kStageMissionComplete;
    c.Brush.Color = clBlack;
    c.FillRect(kScreenRect);
    ResetChoices(game);
    StopEffects(audio);  // the looping "Beat.wav" of the introduction
}
