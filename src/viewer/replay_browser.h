#pragma once
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "replays/replay_library.h"

// What the player asks of the replay browser.
enum class BrowserKey : std::uint8_t { None, Up, Down, PageUp, PageDown, Choose, Keep, Delete, Yes, No, Back };

// The list of saved replays in the window: newest first, one a row with its
// date, mode, machines, result and length; the ones this game cannot play
// greyed, with why. It only reads keys and draws what it is shown; the door
// behind the title's Replays row touches the files.
//
// Up and down choose a row, left and right a page; choosing watches the row's
// replay. The keep key marks or unmarks it; the delete key asks first, and only
// yes deletes. Back leaves.
class ReplayBrowser {
public:
    enum class Choice { None, Watch, Keep, Delete, Back };

    // `folder`: where the replays are kept, said when there are none.
    explicit ReplayBrowser(std::string folder);

    // The list as it is now. The row stays on its file while the list changes.
    void Show(std::vector<ReplayListing> list);
    void SetStatus(std::string status, bool trouble = false);

    // A key; what the player chose, once: the chosen file is Chosen()'s.
    Choice Handle(BrowserKey key);
    const ReplayListing* Chosen() const;
    // Waiting for yes or no to deleting the chosen file.
    bool Confirming() const { return confirming_; }

    const TCanvas& Draw();
    const TCanvas& Canvas() const { return canvas_; }

    static constexpr int kVisibleRows = 15;
    int Row() const { return row_; }
    int Top() const { return top_; }
    int Rows() const { return int(list_.size()); }
    const std::string& Status() const { return status_; }

private:
    void MoveTo(int row);

    std::string folder_;
    std::vector<ReplayListing> list_;
    int row_ = 0;
    int top_ = 0;
    bool confirming_ = false;
    std::string status_;
    bool trouble_ = false;
    TCanvas canvas_{kScreenWidth, kScreenHeight};
};
