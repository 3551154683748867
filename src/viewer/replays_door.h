#pragma once
#include <memory>
#include <optional>
#include <string>

#include "viewer/replay_browser.h"
#include "window/title_door.h"

// Behind the title's Replays row: the browser of the saved replays, and the
// viewer a chosen one plays in, back to the browser when left.
class ReplaysDoor final : public TitleDoor {
public:
    // `folder`: where the replays are kept.
    explicit ReplaysDoor(std::string folder);

    bool Enter(WindowRun& run) override;
    const TCanvas* Shown() const override { return shown_; }

private:
    // What the player chose in the browser, done on the files; false when the run is to end.
    bool Act(WindowRun& run, ReplayBrowser::Choice choice);
    void Relist();

    std::string folder_;
    std::optional<ReplayBrowser> browser_;
    std::unique_ptr<TCanvas> last_ = std::make_unique<TCanvas>();  // the replay's picture a run ended in
    const TCanvas* shown_ = nullptr;
};
