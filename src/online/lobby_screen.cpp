/*
 * Lays out and drives the lobby screen. Show copies a listing only when its revision changes, and
 * Order ranks it into order_ and puts the selection back on the same player by name. MoveTo clamps
 * the row and scrolls top_ to keep it in sight, Handle turns presses into moves or a Choice, and
 * Draw paints the rows from order_ and top_. The selected name is what survives reordering: rows
 * are only positions.
 */
#include "online/lobby_screen.h"

#include <algorithm>
#include <utility>

#include "sdl/menu_screen.h"

namespace {

constexpr int kHostY = 100;
constexpr int kListY = 136;
constexpr int kRowHeight = 24;
// The back row sits 12 px under the last visible list row: 136 + 14 * 24 + 12 = 484.
constexpr int kBackY = kListY + LobbyScreen::kVisibleRows * kRowHeight + 12;
constexpr int kTextHeight = 18;
constexpr int kNameX = 40, kGameX = 400, kVersionX = 600;
// A name is cut to what its column holds; others' names are theirs to choose.
constexpr std::size_t kNameChars = 30;
constexpr std::size_t kVersionChars = 18;

std::string Cut(const std::string& text, std::size_t chars) {
    // A longer text keeps chars - 2 characters plus "..", so it ends exactly chars long: a
    // 32-character name in 30 shows 28 and "..". Callers pass 18, 30 and 90.
    return text.size() <= chars ? text : text.substr(0, chars - 2) + "..";
}

// Waiting games first, since those can be joined, then games under way, then the others.
int Rank(const ListedPlayer& p) { return !p.hosting ? 2 : p.game == GameState::Waiting ? 0 : 1; }

// What a game is doing, in its column: a game under way that lets anyone watch
// says so, with how many do.
std::string GameText(const ListedPlayer& p) {
    if (!p.hosting) return "in the room";
    if (p.game == GameState::Waiting) return "waiting";
    if (!p.watchable) return "playing";
    return p.watchers > 0 ? "watch, " + std::to_string(p.watchers) + " watching" : "watch";
}

}  // namespace

LobbyScreen::LobbyScreen(std::string where, std::string name) : where_(std::move(where)), name_(std::move(name)) {}

void LobbyScreen::Show(const std::vector<ListedPlayer>& players, std::uint64_t revision, bool inRoom) {
    inRoom_ = inRoom;
    // With an unchanged revision only inRoom_ is updated, and the list, order and selection stay
    // as they were.
    if (revision == revision_) return;
    revision_ = revision;
    // Read before players_ changes, since BackRow() follows the list's size: a player sitting on
    // back stays on back when the list grows or shrinks.
    const bool onBack = row_ >= kFirstListRow && row_ == BackRow();
    players_ = players;
    Order(onBack);
}

void LobbyScreen::Order(bool onBack) {
    order_.resize(players_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
    // The sort is stable, so players of one rank keep the order the listing gave them.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return Rank(players_[a]) < Rank(players_[b]); });
    games_ = int(std::count_if(players_.begin(), players_.end(), [](const ListedPlayer& p) { return p.hosting; }));
    // The row stays on its player; a player who left gives the row to whoever is there now.
    if (!selectedName_.empty()) {
        for (std::size_t i = 0; i < order_.size(); ++i)
            if (players_[order_[i]].name == selectedName_) {
                MoveTo(int(i) + kFirstListRow);
                return;
            }
    }
    // With no selected name (host, watchers or back row) or the player gone, the row keeps its
    // index, clamped to the new back row.
    MoveTo(onBack ? BackRow() : std::min(row_, BackRow()));
}

const ListedPlayer* LobbyScreen::PlayerAt(int row) const {
    const int at = row - kFirstListRow;
    return at >= 0 && at < int(order_.size()) ? &players_[order_[at]] : nullptr;
}

void LobbyScreen::MoveTo(int row) {
    row_ = std::clamp(row, 0, BackRow());
    const ListedPlayer* p = PlayerAt(row_);
    // Empty on the host, watchers and back rows, so Order then falls back to the row's index.
    selectedName_ = p ? p->name : "";
    // The list scrolls to keep the row in sight; the rows above and below it show its ends.
    const int listRow = row_ - kFirstListRow;
    // With 20 players, moving to back sets top_ to 20, clamped below to 6: list rows 6 to 19 show.
    // Moving on to list row 3 sets top_ to 3; the host row sets it to 0.
    if (row_ < kFirstListRow) top_ = 0;
    if (row_ == BackRow()) top_ = int(order_.size());
    if (p && listRow < top_) top_ = listRow;
    if (p && listRow >= top_ + kVisibleRows) top_ = listRow - kVisibleRows + 1;
    // With 14 players or fewer the upper bound is 0, so the list never scrolls.
    top_ = std::clamp(top_, 0, std::max(0, int(order_.size()) - kVisibleRows));
}

void LobbyScreen::SetStatus(std::string status, bool trouble) {
    status_ = std::move(status);
    trouble_ = trouble;
}

LobbyScreen::Choice LobbyScreen::Handle(const platform::Press& press) {
    switch (MenuMoveOf(press)) {
    case MenuMove::Up:
        MoveTo(row_ - 1);
        break;
    case MenuMove::Down:
        MoveTo(row_ + 1);
        break;
    case MenuMove::Left:
        // A page is 14 rows; MoveTo clamps, so paging past either end stops on the host row or the
        // back row.
        MoveTo(row_ - kVisibleRows);
        break;
    case MenuMove::Right:
        MoveTo(row_ + kVisibleRows);
        break;
    case MenuMove::Choose:
        return Choose();
    case MenuMove::Cancel:
    case MenuMove::Back:
    case MenuMove::Leave:
        return Choice::Back;
    case MenuMove::None:
        break;
    }
    return Choice::None;
}

LobbyScreen::Choice LobbyScreen::Choose() {
    if (row_ == BackRow()) return Choice::Back;
    // The switch is this computer's own setting: it needs no lobby.
    if (row_ == kWatchersRow) {
        watchers_ = !watchers_;
        SetStatus(watchers_ ? "a game hosted here lets anyone watch" : "a game hosted here lets nobody watch");
        return Choice::None;
    }
    if (!inRoom_) {
        SetStatus("not in the lobby yet", true);
        return Choice::None;
    }
    if (row_ == kHostRow) return Choice::Host;
    // Not the back, host or watchers row here, so this is a list row and PlayerAt finds a player.
    const ListedPlayer& p = *PlayerAt(row_);
    if (!p.hosting) {
        SetStatus(p.name + " hosts no game", true);
        return Choice::None;
    }
    if (p.game == GameState::Playing && !p.watchable) {
        SetStatus(p.name + "'s game is under way and lets nobody watch", true);
        return Choice::None;
    }
    chosen_ = p.name;
    // Any game not under way is joined; one under way reaches here only when watchable.
    return p.game == GameState::Playing ? Choice::Watch : Choice::Join;
}

const TCanvas& LobbyScreen::Draw() {
    TCanvas& c = canvas_;
    DrawMenuHeading(c, "Online");
    c.Font.Height = kTextHeight;
    c.Font.Color = clSilver;
    c.TextOut(20, 62, (Cut(name_, kNameChars) + " in the lobby " + where_).c_str());
    if (inRoom_) {
        const std::string count = std::to_string(games_) + (games_ == 1 ? " game, " : " games, ") +
                                  std::to_string(players_.size()) + (players_.size() == 1 ? " player" : " players");
        c.TextOut(kGameX, 62, count.c_str());
    }

    const auto rowText = [&](int row, int x, int y, const std::string& text, TColor colour) {
        c.Font.Color = row == row_ ? clYellow : colour;
        c.TextOut(x, y, text.c_str());
    };
    rowText(kHostRow, 20, kHostY, "host a game", clWhite);
    rowText(kWatchersRow, kGameX, kHostY, watchers_ ? "watchers: on" : "watchers: off", clWhite);
    // top_ is clamped to at most size - 14, so this is never negative.
    const int shown = std::min(kVisibleRows, int(order_.size()) - top_);
    for (int i = 0; i < shown; ++i) {
        const int row = top_ + i + kFirstListRow;
        const ListedPlayer& p = *PlayerAt(row);
        const int y = kListY + i * kRowHeight;
        // The colours follow Rank: gray for players not hosting, white for waiting games, silver
        // for games under way.
        const TColor colour = !p.hosting ? clGray : p.game == GameState::Waiting ? clWhite : clSilver;
        rowText(row, kNameX, y, Cut(p.name, kNameChars), colour);
        rowText(row, kGameX, y, GameText(p), colour);
        rowText(row, kVersionX, y, Cut(p.version, kVersionChars), colour);
    }
    if (inRoom_ && order_.empty()) {
        c.Font.Color = clGray;
        c.TextOut(kNameX, kListY, "nobody else is here yet");
    }
    rowText(BackRow(), 20, kBackY, "back to the title", clWhite);
    // With top_ 6, 14 shown and 20 players this reads "7-20 of 20".
    if (int(order_.size()) > kVisibleRows) {
        c.Font.Color = clSilver;
        const std::string span =
            std::to_string(top_ + 1) + "-" + std::to_string(top_ + shown) + " of " + std::to_string(order_.size());
        c.TextOut(kGameX, kBackY, span.c_str());
    }

    // The chosen row underlined in white, as on the title.
    const int underline = (row_ < kFirstListRow ? kHostY
                           : row_ == BackRow()  ? kBackY
                                                : kListY + (row_ - kFirstListRow - top_) * kRowHeight) +
                          kTextHeight + 3;
    c.Pen.Color = clWhite;
    c.MoveTo(row_ == kWatchersRow ? kGameX : 20, underline);
    // Host and back underline to x 300, the watchers switch from 400 to 560, a list row across all
    // three columns to 760.
    c.LineTo(row_ == kHostRow || row_ == BackRow() ? 300 : row_ == kWatchersRow ? 560 : 760, underline);

    c.Font.Height = 16;
    c.Font.Color = trouble_ ? clYellow : clSilver;
    c.TextOut(20, 525, Cut(status_, 90).c_str());
    c.Font.Style = 0;
    c.Font.Color = clSilver;
    c.TextOut(20, 552, "Arrows / d-pad: move, left and right a page    Return / A: choose    Escape / B: back");
    return c;
}
