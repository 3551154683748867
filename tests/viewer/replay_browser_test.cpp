// The replay browser's rules with no window: moving through a long list,
// keeping, deleting only after yes, and rows the game cannot play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/replay_browser.h"

namespace {

// Every listing shares one date, mode, machine pair, result and length, so rows differ only by
// file name: fight0.kvreplay, fight1.kvreplay and so on. Listings(6).back() is therefore fight5, a
// file that no shorter list holds.
std::vector<ReplayListing> Listings(int count) {
    std::vector<ReplayListing> list;
    for (int i = 0; i < count; ++i) {
        ReplayListing r;
        r.file = "fight" + std::to_string(i) + ".kvreplay";
        r.started = "2026-12-17T09:15:02Z";
        r.mode = "versus";
        r.machines = "Lizard vs Do-Fu";
        r.result = "player 1 won";
        r.length = "0:29";
        list.push_back(r);
    }
    return list;
}

// With page standing for kVisibleRows, the top follows the row only when the row leaves sight.
// PageDown from row 1 lands on 1 + page, at the foot of a view whose top is 2. PageUp from 39
// lands on 39 - page, which becomes the top.
TEST(ReplayBrowser, MovesThroughALongListAPageAtATimeAndKeepsTheRowInSight) {
    ReplayBrowser browser("/replays");
    browser.Show(Listings(40));
    const int page = ReplayBrowser::kVisibleRows;
    struct Step {
        BrowserKey key;
        int row, top;
    };
    const Step steps[] = {
        {BrowserKey::Up, 0, 0},               // nothing above the first
        {BrowserKey::Down, 1, 0},             //
        {BrowserKey::PageDown, 1 + page, 2},  // the list scrolls to show the row at its foot
        {BrowserKey::PageDown, 1 + 2 * page, 2 + page},
        {BrowserKey::PageDown, 39, 40 - page},       // no further than the last
        {BrowserKey::Down, 39, 40 - page},           //
        {BrowserKey::PageUp, 39 - page, 39 - page},  // the list scrolls to show the row at its head
        {BrowserKey::Down, 40 - page, 39 - page},    // in sight: no scroll
        {BrowserKey::PageUp, 40 - 2 * page, 40 - 2 * page},
        {BrowserKey::PageUp, 0, 0},
    };
    // Moving never yields a choice, so each step checks that Handle returns None, then checks the
    // row and the first visible row after the key.
    for (const Step& s : steps) {
        EXPECT_EQ(browser.Handle(s.key), ReplayBrowser::Choice::None);
        EXPECT_EQ(browser.Row(), s.row);
        EXPECT_EQ(browser.Top(), s.top);
    }
}

TEST(ReplayBrowser, TheRowFollowsItsFileWhenTheListChanges) {
    ReplayBrowser browser("/replays");
    std::vector<ReplayListing> list = Listings(5);
    browser.Show(list);
    for (int i = 0; i < 3; ++i) browser.Handle(BrowserKey::Down);
    ASSERT_EQ(browser.Chosen()->file, "fight3.kvreplay");

    // A newer fight saved meanwhile comes first.
    list.insert(list.begin(), Listings(6).back());
    browser.Show(list);
    EXPECT_EQ(browser.Chosen()->file, "fight3.kvreplay");
    EXPECT_EQ(browser.Row(), 4);

    // A deleted file gives its row to the one that was after it; the last row's to the one before.
    list.erase(list.begin() + 4);
    // Erasing index 4 removes fight3, leaving fight5, fight0, fight1, fight2, fight4, so row 4 now
    // holds fight4, the file that followed it.
    browser.Show(list);
    EXPECT_EQ(browser.Chosen()->file, "fight4.kvreplay");
    // Cut to fight5, fight0 and fight1, the chosen fight4 is gone and row 4 is past the end, so
    // the row settles on 2, the last one left.
    browser.Show(std::vector<ReplayListing>(list.begin(), list.begin() + 3));
    EXPECT_EQ(browser.Row(), 2);
    // With no rows Chosen gives null, and no key, Delete included, opens a question.
    browser.Show({});
    EXPECT_EQ(browser.Chosen(), nullptr);
    for (BrowserKey key : {BrowserKey::Choose, BrowserKey::Keep, BrowserKey::Delete, BrowserKey::Down})
        EXPECT_EQ(browser.Handle(key), ReplayBrowser::Choice::None) << "an empty list has nothing to act on";
    EXPECT_FALSE(browser.Confirming());
}

// Each answer gets a fresh browser on fight1, where Delete only asks and the answer decides. Yes
// and Choose confirm; every other listed key cancels with None. Either way the question closes and
// the row stays put.
TEST(ReplayBrowser, DeletingAsksAndOnlyYesDeletes) {
    struct Case {
        BrowserKey answer;
        ReplayBrowser::Choice choice;
    };
    const Case cases[] = {
        {BrowserKey::Yes, ReplayBrowser::Choice::Delete}, {BrowserKey::Choose, ReplayBrowser::Choice::Delete},
        {BrowserKey::No, ReplayBrowser::Choice::None},    {BrowserKey::Back, ReplayBrowser::Choice::None},
        {BrowserKey::Down, ReplayBrowser::Choice::None},  {BrowserKey::Delete, ReplayBrowser::Choice::None},
        {BrowserKey::Keep, ReplayBrowser::Choice::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        ReplayBrowser browser("/replays");
        browser.Show(Listings(3));
        browser.Handle(BrowserKey::Down);
        EXPECT_EQ(browser.Handle(BrowserKey::Delete), ReplayBrowser::Choice::None);
        EXPECT_TRUE(browser.Confirming());
        EXPECT_NE(browser.Status().find("delete fight1.kvreplay?"), std::string::npos) << browser.Status();
        EXPECT_EQ(browser.Handle(BrowserKey::None), ReplayBrowser::Choice::None);
        EXPECT_TRUE(browser.Confirming()) << "a key that means nothing is no answer";
        EXPECT_EQ(browser.Handle(c.answer), c.choice);
        EXPECT_FALSE(browser.Confirming());
        EXPECT_EQ(browser.Chosen()->file, "fight1.kvreplay") << "an answer moves nothing";
    }
}

TEST(ReplayBrowser, ChoosingWatchesKeepsOrLeavesButNotAnUnplayableReplay) {
    std::vector<ReplayListing> list = Listings(2);
    // Only the second row gets this text, so the first stays playable; the test reads the text
    // back word for word rather than taking it apart.
    list[1].unplayable = "was made by Kravolt 1.0 (catalogue 3fa2b71c); this is Kravolt 1.1 (catalogue d5e8b03f)";
    ReplayBrowser browser("/replays");
    browser.Show(list);
    // Row 0 can be watched and kept. On row 1, Choose returns None and puts the row's own text in
    // the status. No and Back return Back whatever the row.
    EXPECT_EQ(browser.Handle(BrowserKey::Choose), ReplayBrowser::Choice::Watch);
    EXPECT_EQ(browser.Handle(BrowserKey::Keep), ReplayBrowser::Choice::Keep);
    browser.Handle(BrowserKey::Down);
    EXPECT_EQ(browser.Handle(BrowserKey::Choose), ReplayBrowser::Choice::None);
    EXPECT_EQ(browser.Status(), list[1].unplayable) << "it says why";
    EXPECT_EQ(browser.Handle(BrowserKey::Keep), ReplayBrowser::Choice::Keep) << "it can still be kept";
    EXPECT_EQ(browser.Handle(BrowserKey::No), ReplayBrowser::Choice::Back) << "Escape, N or B go back";
    EXPECT_EQ(browser.Handle(BrowserKey::Back), ReplayBrowser::Choice::Back);
}

}  // namespace
