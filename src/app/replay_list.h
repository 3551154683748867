#pragma once

// kravolt --replays: the replays folder on standard output, newest first, one a
// line in aligned columns: when the fight started (local time), mode, machines,
// result, length, file name, then "kept" or why it cannot be played. An empty
// folder gives one line that says where replays are kept.
int PrintReplays();
