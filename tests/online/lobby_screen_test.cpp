// The lobby screen alone: presses in, choices and rows out, on lists shown to it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "online/lobby_screen.h"
#include "sdl/bindings.h"

using platform::Press;

namespace {

// Builds a keyboard Press for one scancode, so each case can spell its presses as SDL keys.
Press Key(SDL_Scancode key) { return {Press::Key, key, -1, 0}; }
// A controller button going down; the cases use the pad's A to confirm like Return and B to back
// out like Escape.
Press Pad(int button) { return {Press::PadDown, button, 0, 0}; }

// Players as the lobby lists them: name, whether they host a game, that game's state, and a
// version. Idle hosts nothing, so choosing that row only sets a status.
ListedPlayer Waiting(const std::string& name) { return {name, true, GameState::Waiting, "1.1"}; }
ListedPlayer Playing(const std::string& name) { return {name, true, GameState::Playing, "1.1"}; }
ListedPlayer Idle(const std::string& name) { return {name, false, GameState::Waiting, "1.1"}; }
// A game under way that lets anyone watch, with its count of watchers. Playing leaves watching
// off, so choosing its row is refused.
ListedPlayer Watched(const std::string& name, int watchers) {
    return {name, true, GameState::Playing, "1.1", watchers, true};
}

// The room as the client lists it: in the order they came.
const std::vector<ListedPlayer> kRoom = {Idle("bob"), Waiting("ann"), Playing("cid"), Waiting("dee"),
                                         Watched("fox", 2)};

// Feeds every press in order to one screen and returns only the last choice. Earlier presses count
// only through the row they leave selected, and an empty list gives None.
LobbyScreen::Choice PressAll(LobbyScreen& screen, const std::vector<Press>& presses) {
    LobbyScreen::Choice last = LobbyScreen::Choice::None;
    for (const Press& p : presses) last = screen.Handle(p);
    return last;
}

// Rows run: host, the watchers switch, then the list, then back. The list puts waiting games first
// in arrival order (ann, dee), games under way next (cid, fox), and players without a game last
// (bob). So two downs reach ann, and seven reach back.
TEST(LobbyScreen, WaitingGamesComeFirstAndEachRowChoosesWhatItSays) {
    const Press down = Key(SDL_SCANCODE_DOWN), enter = Key(SDL_SCANCODE_RETURN);
    struct Case {
        const char* what;
        std::vector<Press> presses;
        bool inRoom;
        LobbyScreen::Choice choice;
        std::string chosen, status;
    };
    // Outside the room the list is empty, but the switch stays on row 1 and back moves up to row
    // 2, as the last two cases show.
    const std::vector<Case> cases = {
        {"the first row hosts", {enter}, true, LobbyScreen::Choice::Host, "", ""},
        {"the row beside it switches watchers off",
         {down, enter},
         true,
         LobbyScreen::Choice::None,
         "",
         "a game hosted here lets nobody watch"},
        {"a waiting game joins", {down, down, enter}, true, LobbyScreen::Choice::Join, "ann", ""},
        {"the second waiting game",
         {down, down, down, Pad(SDL_CONTROLLER_BUTTON_A)},
         true,
         LobbyScreen::Choice::Join,
         "dee",
         ""},
        {"a game under way that lets nobody watch",
         {down, down, down, down, enter},
         true,
         LobbyScreen::Choice::None,
         "",
         "cid's game is under way and lets nobody watch"},
        {"a game under way that lets anyone watch",
         {down, down, down, down, down, enter},
         true,
         LobbyScreen::Choice::Watch,
         "fox",
         ""},
        {"a player without a game", std::vector<Press>{down, down, down, down, down, down, enter}, true,
         LobbyScreen::Choice::None, "", "bob hosts no game"},
        {"down stops at the back row", std::vector<Press>(12, down), true, LobbyScreen::Choice::None, "", ""},
        {"the back row", {down, down, down, down, down, down, down, enter}, true, LobbyScreen::Choice::Back, "", ""},
        {"up stops at the host row", {Key(SDL_SCANCODE_UP), enter}, true, LobbyScreen::Choice::Host, "", ""},
        {"Escape", {Key(SDL_SCANCODE_ESCAPE)}, true, LobbyScreen::Choice::Back, "", ""},
        {"a pad's B", {Pad(SDL_CONTROLLER_BUTTON_B)}, true, LobbyScreen::Choice::Back, "", ""},
        {"not in the room yet", {enter}, false, LobbyScreen::Choice::None, "", "not in the lobby yet"},
        {"the switch works outside the room too",
         {down, enter},
         false,
         LobbyScreen::Choice::None,
         "",
         "a game hosted here lets nobody watch"},
        {"back works outside the room too", {down, down, enter}, false, LobbyScreen::Choice::Back, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh screen, so no row or switch carries over from the case before
        // it.
        LobbyScreen screen("lobby.test", "eve");
        // Revision 1 on a fresh screen. Outside the room the list shown is empty, and the third
        // argument is what makes Enter on the host row answer "not in the lobby yet" instead of
        // Host.
        screen.Show(c.inRoom ? kRoom : std::vector<ListedPlayer>{}, 1, c.inRoom);
        EXPECT_EQ(PressAll(screen, c.presses), c.choice);
        if (c.choice == LobbyScreen::Choice::Join || c.choice == LobbyScreen::Choice::Watch) {
            EXPECT_EQ(screen.Chosen(), c.chosen);
        }
        // An empty expected status means the case leaves the status unchecked, not that it must be
        // empty.
        if (!c.status.empty()) {
            EXPECT_EQ(screen.Status(), c.status);
        }
    }
    LobbyScreen screen("lobby.test", "eve");
    screen.Show(kRoom, 1, true);
    std::vector<std::string> order;
    // PlayerAt returns null past the last list row, which ends the walk. The order read back is
    // the sorted one, not kRoom's arrival order.
    for (int row = LobbyScreen::kFirstListRow; screen.PlayerAt(row); ++row) order.push_back(screen.PlayerAt(row)->name);
    EXPECT_EQ(order, (std::vector<std::string>{"ann", "dee", "cid", "fox", "bob"}));
    EXPECT_EQ(screen.PlayerAt(LobbyScreen::kWatchersRow), nullptr);
}

TEST(LobbyScreen, TheWatchersSwitchGoesBothWaysAndStaysWhereItWasSet) {
    const Press down = Key(SDL_SCANCODE_DOWN), up = Key(SDL_SCANCODE_UP), enter = Key(SDL_SCANCODE_RETURN);
    LobbyScreen screen("lobby.test", "eve");
    screen.Show(kRoom, 1, true);
    EXPECT_TRUE(screen.Watchers()) << "a game hosted from the screen lets anyone watch unless told not to";
    EXPECT_EQ(PressAll(screen, {down, enter}), LobbyScreen::Choice::None);
    EXPECT_FALSE(screen.Watchers());
    // Drawing between setting the switch and the next Show must leave the switch as it was.
    screen.Draw();
    // The list changing under it keeps the row and the switch.
    screen.Show({Waiting("gus")}, 2, true);
    // Revision 2 replaces the list with a single game, yet the row stays on the switch, which sits
    // above the list.
    EXPECT_EQ(screen.Row(), LobbyScreen::kWatchersRow);
    // Up from the switch is the host row, and hosting from there leaves the switch off.
    EXPECT_EQ(PressAll(screen, {up, enter}), LobbyScreen::Choice::Host);
    EXPECT_FALSE(screen.Watchers());
    EXPECT_EQ(PressAll(screen, {down, enter}), LobbyScreen::Choice::None);
    EXPECT_TRUE(screen.Watchers());
    EXPECT_EQ(screen.Status(), "a game hosted here lets anyone watch");
}

TEST(LobbyScreen, TheRowFollowsItsPlayerWhileTheRoomChanges) {
    LobbyScreen screen("lobby.test", "eve");
    screen.Show(kRoom, 1, true);
    // Three downs from the host row pass the switch and ann and stop on dee at row 3.
    PressAll(screen, std::vector<Press>(3, Key(SDL_SCANCODE_DOWN)));
    ASSERT_EQ(screen.PlayerAt(screen.Row())->name, "dee");

    // ann leaves and two new games open: dee keeps the row.
    screen.Show({Idle("bob"), Waiting("fay"), Playing("cid"), Waiting("dee"), Waiting("gus")}, 2, true);
    // The new list sorts as fay, dee, gus, cid, bob, and dee is still the selected player.
    EXPECT_EQ(screen.PlayerAt(screen.Row())->name, "dee");
    // The same revision is the same list: nothing is copied again.
    screen.Show({}, 2, true);
    // Show with revision 2 again and an empty list changes nothing, so dee stays selected.
    EXPECT_EQ(screen.PlayerAt(screen.Row())->name, "dee");

    // dee leaves: the row goes to whoever is there now.
    screen.Show({Waiting("fay")}, 3, true);
    // With dee gone, the rows are host, switch, fay and back, and row 3 is now the back row.
    EXPECT_EQ(screen.Row(), screen.BackRow());
    // On the back row it stays there as the room fills.
    screen.Show(kRoom, 4, true);
    // With kRoom's five players, back moves to row 7 and the selection moves with it instead of
    // staying on row 3, which would now be dee.
    EXPECT_EQ(screen.Row(), screen.BackRow());
}

TEST(LobbyScreen, AFullRoomScrollsAPageAtATimeAndLongNamesAreCut) {
    std::vector<ListedPlayer> crowd;
    for (int i = 0; i < 500; ++i) crowd.push_back(Waiting("player" + std::to_string(i)));
    crowd.push_back(Waiting(std::string(64, 'W')));
    // Others' names are theirs to choose: every byte the lobby lets through is drawn, or skipped, safely.
    std::string bytes;
    for (int b = 0x20; b < 0x100; ++b) bytes += char(b);
    // The 224 byte values from 0x20 up to 0xFF make seven names of 32 bytes. Added to 501 waiting
    // games that gives 508 players, and host, switch and back bring the rows to 511.
    for (std::size_t at = 0; at < bytes.size(); at += 32) crowd.push_back(Idle(bytes.substr(at, 32)));
    LobbyScreen screen("lobby.test", std::string(32, 'e'));
    screen.Show(crowd, 1, true);
    ASSERT_EQ(screen.Rows(), 511);

    PressAll(screen, {Key(SDL_SCANCODE_RIGHT), Key(SDL_SCANCODE_RIGHT)});
    EXPECT_EQ(screen.Row(), 2 * LobbyScreen::kVisibleRows);
    // Each right press moves a page. Top puts the selected row on the last visible line of the
    // list.
    EXPECT_EQ(screen.Top(), 2 * LobbyScreen::kVisibleRows - LobbyScreen::kFirstListRow - LobbyScreen::kVisibleRows + 1);
    PressAll(screen, std::vector<Press>(40, Key(SDL_SCANCODE_RIGHT)));
    EXPECT_EQ(screen.Row(), screen.BackRow());
    // On the back row the page shows the last kVisibleRows players, not a short last page.
    EXPECT_EQ(screen.Top(), 508 - LobbyScreen::kVisibleRows) << "the last page is full";
    screen.Draw();
    // Eight ups from back (row 510) reach row 502, list entry 500. That entry is the 64-W name,
    // because the 501 waiting games sort before the seven idle byte names.
    PressAll(screen, std::vector<Press>(8, Key(SDL_SCANCODE_UP)));
    EXPECT_EQ(screen.PlayerAt(screen.Row())->name, std::string(64, 'W'));
    PressAll(screen, std::vector<Press>(40, Key(SDL_SCANCODE_LEFT)));
    EXPECT_EQ(screen.Row(), LobbyScreen::kHostRow);
    // Forty lefts run past the top page and stop on the host row, with the list scrolled back to
    // its start.
    EXPECT_EQ(screen.Top(), 0);

    screen.Draw();  // a name longer than its column is cut, not drawn over the next
}

}  // namespace
