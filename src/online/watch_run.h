#pragma once
#include "online/online_run.h"
#include "window/windowed_run.h"

// `kravolt --spectate`: watches an online game live in a window, its host
// named by address (`online.joinHost`, `online.port`) or, through the lobby
// `online.lobbyServer`, by the hosting player's name. Returns the exit code: 0
// when the watch ended (the player left, the window closed, --exit-after, or
// the session ended and was watched to its end), 1 when the host refused or
// could not be reached, or a file asked for could not be written.
int RunLiveWatch(const WindowRunOptions& options, const OnlineOptions& online);
