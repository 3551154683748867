/*
 * Keeps the replay list, a cursor row and a scrolled window of kVisibleRows rows, and turns
 * browser keys into a Choice for the caller to act on. Show swaps in a new list and puts the
 * cursor back on the file it was on. MoveTo is the one place row_ and top_ change, and it keeps
 * the cursor's row inside the window. Handle works in two modes: normally keys move, watch, keep
 * or ask to delete, and once confirming_ is set the next key other than None answers the question.
 * Draw paints the heading, columns, rows, status and key help onto the browser's own canvas and
 * returns it.
 */
#include "viewer/replay_browser.h"

#include <algorithm>
#include <utility>

#include "sdl/menu_screen.h"

namespace {

constexpr int kListY = 100;
constexpr int kRowHeight = 26;
constexpr int kTextHeight = 18;
// Left edges of the columns in pixels; an unplayable replay's reason starts at the mode column and
// runs across the rest.
constexpr int kDateX = 20, kModeX = 190, kMachinesX = 280, kResultX = 530, kLengthX = 660, kKeptX = 720;
// The reason a replay cannot be played takes the columns after the date.
constexpr std::size_t kReasonChars = 70;

// A longer text keeps chars - 2 characters and ends in "..", so the result is exactly chars long:
// a 30-character name cut to 20 shows 18 characters plus "..".
std::string Cut(const std::string& text, std::size_t chars) {
    return text.size() <= chars ? text : text.substr(0, chars - 2) + "..";
}

// "2026-12-17T09:15:02Z" as "2026-12-17 09:15"; a file with no date shows its name.
std::string DateOf(const ReplayListing& r) {
    // Fewer than 16 characters cannot hold the date and the minutes, so the file name, cut to 20,
    // is shown in their place.
    if (r.started.size() < 16) return Cut(r.file, 20);
    std::string date = r.started.substr(0, 16);
    // Index 10 is the character between the date and the time.
    date[10] = ' ';
    return date;
}

}  // namespace

ReplayBrowser::ReplayBrowser(std::string folder) : folder_(std::move(folder)) {}

void ReplayBrowser::Show(std::vector<ReplayListing> list) {
    // The chosen file is remembered by name, not by row, because rows shift when files appear or
    // go.
    const std::string was = Chosen() ? Chosen()->file : "";
    list_ = std::move(list);
    // Chosen() still reads the old row_ here, against the new list, so a pending delete question
    // survives only if the same file sits at the same row.
    confirming_ = confirming_ && Chosen() && Chosen()->file == was;
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].file == was) return MoveTo(int(i));
    // MoveTo clamps, so with 10 rows and the cursor on row 9, a deleted file leaves 9 rows and the
    // cursor lands on row 8.
    MoveTo(row_);  // a file gone gives its row to the one after it
}

// trouble turns the status line yellow instead of silver in Draw.
void ReplayBrowser::SetStatus(std::string status, bool trouble) {
    status_ = std::move(status);
    trouble_ = trouble;
}

// Null when row_ falls outside the list: after MoveTo that happens only for an empty list, but
// Show asks before it has moved the row.
const ReplayListing* ReplayBrowser::Chosen() const {
    return row_ >= 0 && row_ < int(list_.size()) ? &list_[std::size_t(row_)] : nullptr;
}

// Clamps the row into the list, scrolls the window just far enough to show it, then clamps the
// window so it never starts past the last full page. With 20 rows, MoveTo(18) from top 0 gives top
// 18 - 15 + 1 = 4, showing rows 4 to 18.
void ReplayBrowser::MoveTo(int row) {
    // With no rows the upper bound is max(0, -1) = 0, so row_ becomes 0.
    row_ = std::clamp(row, 0, std::max(0, Rows() - 1));
    if (row_ < top_) top_ = row_;
    if (row_ >= top_ + kVisibleRows) top_ = row_ - kVisibleRows + 1;
    top_ = std::clamp(top_, 0, std::max(0, Rows() - kVisibleRows));
}

ReplayBrowser::Choice ReplayBrowser::Handle(BrowserKey key) {
    if (confirming_) {
        // Only yes deletes; anything else but a key that means nothing keeps the file.
        if (key == BrowserKey::None) return Choice::None;
        confirming_ = false;
        // Choose counts as yes, as the prompt's Return / A says.
        const bool yes = key == BrowserKey::Yes || key == BrowserKey::Choose;
        // A yes clears the status, because the door writes its own once the delete has been tried.
        SetStatus(yes ? "" : "kept " + Chosen()->file);
        return yes ? Choice::Delete : Choice::None;
    }
    switch (key) {
    case BrowserKey::Up:
        MoveTo(row_ - 1);
        break;
    case BrowserKey::Down:
        MoveTo(row_ + 1);
        break;
    // Pages jump by kVisibleRows and MoveTo clamps, so a page near either end stops on the first
    // or last row.
    case BrowserKey::PageUp:
        MoveTo(row_ - kVisibleRows);
        break;
    case BrowserKey::PageDown:
        MoveTo(row_ + kVisibleRows);
        break;
    case BrowserKey::Choose:
        if (!Chosen()) break;
        // An unplayable replay is not watched; its reason goes to the status line in the trouble
        // colour instead.
        if (!Chosen()->unplayable.empty()) {
            SetStatus(Chosen()->unplayable, true);
            break;
        }
        return Choice::Watch;
    case BrowserKey::Keep:
        if (Chosen()) return Choice::Keep;
        break;
    case BrowserKey::Delete:
        if (!Chosen()) break;
        // Only asks; the next key other than None is answered at the top of Handle.
        confirming_ = true;
        SetStatus("delete " + Chosen()->file + "?  Y / Return / A: yes    N / Escape / B: no", true);
        break;
    case BrowserKey::Back:
    // Outside a question, No leaves just as Back does.
    case BrowserKey::No:
        return Choice::Back;
    // Yes means something only while a question is pending.
    case BrowserKey::Yes:
    case BrowserKey::None:
        break;
    }
    return Choice::None;
}

// Paints the browser onto its own canvas and returns that canvas for the window to present.
const TCanvas& ReplayBrowser::Draw() {
    TCanvas& c = canvas_;
    DrawMenuHeading(c, "Replays");
    c.Font.Height = kTextHeight;
    c.Font.Color = clSilver;
    c.Brush.Color = clBlack;
    // The singular is used only for exactly one; an empty list reads "0 replays".
    const std::string count = list_.size() == 1 ? "1 replay" : std::to_string(list_.size()) + " replays";
    c.TextOut(20, 62, (count + " in " + Cut(folder_, 70)).c_str());

    c.Font.Color = clGray;
    c.Font.Height = 14;
    // The column headings sit 18 pixels above the first row, in smaller grey type.
    for (const auto& [x, heading] :
         {std::pair{kDateX, "date (UTC)"}, std::pair{kModeX, "mode"}, std::pair{kMachinesX, "machines"},
          std::pair{kResultX, "result"}, std::pair{kLengthX, "length"}, std::pair{kKeptX, "kept"}})
        c.TextOut(x, kListY - 18, heading);

    c.Font.Height = kTextHeight;
    // Because MoveTo keeps top_ at or below Rows() - kVisibleRows, this is a full page whenever
    // the list has one, and otherwise the whole list.
    const int shown = std::min(kVisibleRows, Rows() - top_);
    for (int i = 0; i < shown; ++i) {
        const int row = top_ + i;
        const ReplayListing& r = list_[std::size_t(row)];
        const int y = kListY + i * kRowHeight;
        const bool playable = r.unplayable.empty();
        // The chosen row is yellow, or olive when it cannot be played; the other rows are white,
        // or grey when unplayable.
        c.Font.Color = row == row_ ? (playable ? clYellow : clOlive) : playable ? clWhite : clGray;
        c.TextOut(kDateX, y, DateOf(r).c_str());
        if (playable) {
            c.TextOut(kModeX, y, r.mode.c_str());
            c.TextOut(kMachinesX, y, Cut(r.machines, 26).c_str());
            c.TextOut(kResultX, y, r.result.c_str());
            c.TextOut(kLengthX, y, r.length.c_str());
        } else {
            // An unplayable row shows its reason in place of the mode, machines, result and
            // length.
            c.TextOut(kModeX, y, Cut(r.unplayable, kReasonChars).c_str());
        }
        if (r.kept) c.TextOut(kKeptX, y, "kept");
    }
    // An empty list says where replays are saved instead of drawing an underline.
    if (list_.empty()) {
        c.Font.Color = clWhite;
        c.TextOut(kDateX, kListY, "No replays yet: every fight played in the window is saved in");
        c.Font.Color = clYellow;
        c.TextOut(kDateX, kListY + kRowHeight, Cut(folder_, 80).c_str());
    } else {
        // The underline sits 3 pixels below the chosen row's text: with row_ 5 and top_ 0 it is at
        // 100 + 130 + 18 + 3 = 251.
        const int underline = kListY + (row_ - top_) * kRowHeight + kTextHeight + 3;
        c.Pen.Color = clWhite;
        c.MoveTo(20, underline);
        c.LineTo(775, underline);
    }
    // The span is shown only when the list overflows a page: with top_ 4, 15 shown and 20 rows it
    // reads "5-19 of 20".
    if (Rows() > kVisibleRows) {
        c.Font.Color = clSilver;
        const std::string span =
            std::to_string(top_ + 1) + "-" + std::to_string(top_ + shown) + " of " + std::to_string(Rows());
        c.TextOut(kResultX, 62, span.c_str());
    }

    c.Font.Height = 16;
    c.Font.Color = trouble_ ? clYellow : clSilver;
    c.TextOut(20, 508, Cut(status_, 90).c_str());
    // The key help lines are drawn in plain type.
    c.Font.Style = 0;
    c.Font.Color = clSilver;
    c.TextOut(20, 534, "Up / down: choose   left / right: a page   Return / A: watch   K / X: keep or not");
    c.TextOut(20, 554, "Delete / Y: delete (asks first)   Escape / B: back to the title");
    return c;
}
