#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lobby/lobby_stanzas.h"
#include "platform/canvas.h"
#include "platform/press.h"

// The lobby screen of the window: the room's games and players, a row to host
// and one to go back, and a line of status. It only reads presses and draws
// what it is shown; the window's door to the lobby does the talking.
//
// Up and down move a row, left and right a page; Return or A chooses: the host
// row hosts, the row beside it lets watchers in or not, a waiting game joins
// it, a game under way that lets anyone watch is watched. Escape, B, F1, Back
// or Start go back.
class LobbyScreen {
public:
    enum class Choice { None, Host, Join, Watch, Back };

    // `where`: the lobby's server as the player named it; `name`: the player's own.
    LobbyScreen(std::string where, std::string name);

    // What the room holds now. `revision` changes whenever `players` does, so
    // that a long list is copied and ordered again only when it changed.
    void Show(const std::vector<ListedPlayer>& players, std::uint64_t revision, bool inRoom);
    void SetStatus(std::string status, bool trouble = false);

    // A press; what the player chose, once.
    Choice Handle(const platform::Press& press);
    // The player whose game was chosen to join or watch.
    const std::string& Chosen() const { return chosen_; }
    // Whether a game hosted from here lets anyone watch it.
    bool Watchers() const { return watchers_; }

    // The screen in the game's look, the game's screen size.
    const TCanvas& Draw();
    const TCanvas& Canvas() const { return canvas_; }

    // Rows: hosting, its watchers switch, the listed players (games first), back.
    static constexpr int kHostRow = 0;
    static constexpr int kWatchersRow = 1;
    static constexpr int kFirstListRow = 2;
    static constexpr int kVisibleRows = 14;
    int Row() const { return row_; }
    int Top() const { return top_; }  // the first list row in sight
    const std::string& Status() const { return status_; }
    int Rows() const { return int(order_.size()) + kFirstListRow + 1; }
    int BackRow() const { return Rows() - 1; }
    // The listed player on a row of the list.
    const ListedPlayer* PlayerAt(int row) const;

private:
    void Order(bool onBack);
    void MoveTo(int row);
    Choice Choose();

    std::string where_, name_;
    std::vector<ListedPlayer> players_;
    std::uint64_t revision_ = ~std::uint64_t(0);
    std::vector<int> order_;  // indices into players_: waiting games, games under way, the others
    int games_ = 0;
    bool inRoom_ = false;
    int row_ = kHostRow;
    int top_ = 0;               // the first list row shown
    std::string selectedName_;  // the row follows its player while the list changes
    std::string chosen_;
    std::string status_;
    bool trouble_ = false;
    bool watchers_ = true;
    TCanvas canvas_{kScreenWidth, kScreenHeight};
};
