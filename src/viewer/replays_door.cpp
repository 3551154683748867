/*
 * Runs the Replays entry behind the title: it fills a fresh browser from the replay folder, feeds
 * it each window press, and carries out its choices on the files. Enter owns the frame loop. Act
 * loads and checks a replay before handing it to the viewer, or flips the kept mark, or deletes,
 * then relists so that the browser shows the folder as it now is. shown_ says which picture the
 * door ended on: the browser's canvas, or the replay's last picture when a watch ended the run.
 */
#include "viewer/replays_door.h"

#include <filesystem>

#include "game/frame_step.h"
#include "replays/catalogue_digest.h"
#include "replays/replay_library.h"
#include "replays/replay_load.h"
#include "viewer/viewer_keys.h"
#include "viewer/viewer_run.h"
#include "viewer/watch_window.h"
#include "window/window_run.h"

std::unique_ptr<TitleDoor> NewReplaysDoor() { return std::make_unique<ReplaysDoor>(ReplaysFolder()); }

ReplaysDoor::ReplaysDoor(std::string folder) : folder_(std::move(folder)) {}

void ReplaysDoor::Relist() { browser_->Show(ListReplays(folder_)); }

bool ReplaysDoor::Enter(WindowRun& run) {
    // A new browser on each visit, so the cursor and any pending question start afresh.
    browser_.emplace(folder_);
    Relist();
    shown_ = nullptr;
    // When the window stops pumping events the loop ends and Enter returns false.
    while (run.window().PumpEvents()) {
        for (const platform::Press& press : run.window().Presses()) {
            const ReplayBrowser::Choice choice = browser_->Handle(BrowserKeyOf(press));
            // Back is the one way out that returns true.
            if (choice == ReplayBrowser::Choice::Back) return true;
            if (!Act(run, choice)) return false;
            // Back from the viewer, the presses left were the viewer's.
            if (choice == ReplayBrowser::Choice::Watch) break;
        }
        LoopMusic(run.game(), run.devices());  // the title's music plays on under the browser
        run.window().Present(browser_->Draw(), crArrow);
        shown_ = &browser_->Canvas();
        // EndFrame returning true ends the run from inside the browser.
        if (run.EndFrame(true)) return false;
    }
    return false;
}

bool ReplaysDoor::Act(WindowRun& run, ReplayBrowser::Choice choice) {
    const ReplayListing* chosen = browser_->Chosen();
    // With no chosen row there is nothing to act on, and the loop goes on.
    if (!chosen) return true;
    const std::string file = chosen->file;
    std::string error;
    switch (choice) {
    case ReplayBrowser::Choice::Watch: {
        const std::string path = (std::filesystem::path(folder_) / file).string();
        const std::optional<Replay> replay = LoadReplayFile(path, error);
        // It was playable when listed; the file may have changed since.
        std::string mismatch = replay ? ReplayMismatch(replay->header, GameVersion(), CatalogueDigest()) : error;
        if (!mismatch.empty()) {
            browser_->SetStatus(mismatch, true);
            break;
        }
        // A watch that ends the run leaves the replay's last picture as what the door shows.
        if (!WatchInWindow(run, path, *replay, *last_)) {
            shown_ = last_.get();
            return false;
        }
        browser_->SetStatus("");
        break;
    }
    case ReplayBrowser::Choice::Keep:
        // The mark is set to the opposite of what the listing shows; the status below reads
        // chosen->kept before the relist replaces the listing.
        if (!SetKept(folder_, file, !chosen->kept, error))
            browser_->SetStatus(error, true);
        else
            browser_->SetStatus(chosen->kept ? file + " is no longer kept" : file + " is kept");
        break;
    case ReplayBrowser::Choice::Delete:
        if (!DeleteReplay(folder_, file, error))
            browser_->SetStatus(error, true);
        else
            browser_->SetStatus("deleted " + file);
        break;
    case ReplayBrowser::Choice::None:
    case ReplayBrowser::Choice::Back:
        return true;
    }
    // Relisting after each action picks up the new kept mark or the removal, and Show keeps the
    // cursor on the same file or the one after it.
    Relist();
    return true;
}
