#include <benchmark/benchmark.h>

#include "back_buffer_copy.h"

#include <string>
#include <vector>

#include "online/lobby_screen.h"

// A frame of the lobby screen with the room empty and with 500 players in it,
// against one copy of the back buffer: the list is drawn a page at a time, so a
// full room should cost a frame no more than an empty one. A presence that
// changes the list costs one copy and one ordering of it, in that frame only.

namespace {

std::vector<ListedPlayer> Room(int players) {
    std::vector<ListedPlayer> room;
    for (int i = 0; i < players; ++i)
        room.push_back({"player number " + std::to_string(i), i % 3 != 0,
                        i % 2 ? GameState::Waiting : GameState::Playing, "Kravolt 1.1"});
    return room;
}

// What the list of a room holds in memory, its strings' own blocks included.
std::size_t Bytes(const std::vector<ListedPlayer>& room) {
    std::size_t bytes = room.capacity() * sizeof(ListedPlayer);
    for (const ListedPlayer& p : room)
        for (const std::string* s : {&p.name, &p.version})
            if (s->capacity() > 15) bytes += s->capacity() + 1;
    return bytes;
}

void BM_LobbyScreenFrame(benchmark::State& state) {
    const std::vector<ListedPlayer> room = Room(int(state.range(0)));
    LobbyScreen screen("lobby.example.org", "a player");
    screen.Show(room, 1, true);
    for (auto _ : state) {
        screen.Show(room, 1, true);
        benchmark::DoNotOptimize(screen.Draw());
    }
    // The client keeps the room's list and the screen a copy of it.
    state.counters["list_bytes"] = double(Bytes(room));
}
BENCHMARK(BM_LobbyScreenFrame)->Arg(0)->Arg(500);

void BM_LobbyScreenFrameAfterAPresence(benchmark::State& state) {
    const std::vector<ListedPlayer> room = Room(int(state.range(0)));
    LobbyScreen screen("lobby.example.org", "a player");
    std::uint64_t revision = 0;
    for (auto _ : state) {
        screen.Show(room, ++revision, true);
        benchmark::DoNotOptimize(screen.Draw());
    }
}
BENCHMARK(BM_LobbyScreenFrameAfterAPresence)->Arg(500);

}  // namespace
