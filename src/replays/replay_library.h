#pragma once
#include <string>
#include <vector>

#include "data/game.h"
#include "replays/replay_file.h"

// The folder of saved fights. Every fight a window plays is saved there under a
// name that says when (UTC) and what: "2026-12-17_091502_versus.kvreplay", with
// "_02".."_99" after the mode for more fights in the same second. Only files
// named so are the game's to delete: the newest `keep` of them that are not
// marked to keep stay, the older ones go as a new one is saved. A mark to keep
// is an empty file beside the replay, NAME.kvreplay.kept: marking or unmarking
// touches that one file alone, so two games at once never lose each other's
// marks, and a folder copied whole keeps them. Kept replays do not count
// towards `keep`: marking one leaves room for as many recent fights as before.

// $XDG_DATA_HOME/kravolt/replays, else $HOME/.local/share/kravolt/replays; empty with neither.
std::string ReplaysFolder();

struct ReplayListing {
    std::string file;        // the name within the folder, e.g. "2026-12-17_091502_versus.kvreplay"
    std::string started;     // the header's "started" (UTC ISO 8601), "" when unreadable
    std::string mode;        // "story", "versus", "online", "training", "" when unreadable
    std::string machines;    // "Lizard vs Do-Fu" (catalogue names), "" when unreadable
    std::string result;      // "player 1 won", "player 2 won", "both down", "closed", "cut", "time limit", ""
    std::string length;      // "1:23" (minutes:seconds of fight), ""
    bool kept = false;       // marked to keep: never deleted by the keep limit
    std::string unplayable;  // why it cannot be played here, "" when it plays
};

// Every .kvreplay in `folder`, newest first. Never throws; unreadable files are listed with a reason.
std::vector<ReplayListing> ListReplays(const std::string& folder);
bool SetKept(const std::string& folder, const std::string& file, bool kept, std::string& error);
// Deletes the replay and its mark.
bool DeleteReplay(const std::string& folder, const std::string& file, std::string& error);

// Writes `replay` into `folder` (made with its parents when missing) under a
// new name, whole or not at all, then deletes the oldest of the game's unkept
// replays beyond the newest `keep`. The name it took, or empty with `error`.
std::string SaveToLibrary(const std::string& folder, const Replay& replay, int keep, std::string& error);

// The header of a fight from `game` at the first frame of its introduction,
// started now, with these seats.
ReplayHeader FightHeader(const Game& game, ReplayKind kind, const std::string& seat1, const std::string& seat2);
// The header of a fight played at this computer's keyboard: story against the
// computer, versus, or training against the dummy.
ReplayHeader LocalFightHeader(const Game& game);
