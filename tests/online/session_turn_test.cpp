// What ends an online session, decided from a frame's news alone.
#include <gtest/gtest.h>

#include <chrono>

#include "online/session_turn.h"

namespace {

using namespace std::chrono_literals;
using Event = EnetLink::Event;

// An end frame not known yet; every goodbye frame in these cases falls before it.
constexpr std::int64_t kOpen = INT64_MAX;  // no end known yet

// The same news is judged twice, once through TurnWhilePlaying and once through TurnWhileLeaving,
// with the turn expected from each.
struct Case {
    const char* name;
    SessionNews news;
    SessionTurn playing, leaving;
};

// Fields: event, desynced here, the goodbye's frame, the end, waiting for inputs, quiet for.
const Case kCases[] = {
    {"nothing heard", {Event::None, false, 0, kOpen, false, 0s}, SessionTurn::PlayOn, SessionTurn::PlayOn},
    {"the other side saw the checksums differ",
     {Event::OutOfStep, false, 0, kOpen, false, 0s},
     SessionTurn::OutOfStep,
     SessionTurn::HungUp},
    {"this side saw them differ",
     {Event::None, true, 0, kOpen, false, 0s},
     SessionTurn::OutOfStep,
     SessionTurn::PlayOn},
    {"a goodbye heard in the frame this side saw them differ: the goodbye's frame counts",
     {Event::Left, true, 120, kOpen, false, 0s},
     SessionTurn::PeerLeft,
     SessionTurn::PeerLeft},
    {"a goodbye before the end known",
     {Event::Left, false, 120, 400, false, 0s},
     SessionTurn::PeerLeft,
     SessionTurn::PeerLeft},
    {"a goodbye at the end known changes nothing",
     {Event::Left, false, 400, 400, false, 0s},
     SessionTurn::PlayOn,
     SessionTurn::PeerLeft},
    {"a goodbye at the end known, after 3 s of silence while waiting",
     {Event::Left, false, 400, 400, true, 4s},
     SessionTurn::Silent,
     SessionTurn::PeerLeft},
    {"the link lost", {Event::Lost, false, 0, kOpen, true, 4s}, SessionTurn::HungUp, SessionTurn::HungUp},
    {"3 s of silence while waiting for inputs",
     {Event::None, false, 0, kOpen, true, 3001ms},
     SessionTurn::Silent,
     SessionTurn::Silent},
    {"just 3 s of silence", {Event::None, false, 0, kOpen, true, 3s}, SessionTurn::PlayOn, SessionTurn::PlayOn},
    {"a long silence while not waiting for anything",
     {Event::None, false, 0, kOpen, false, 60s},
     SessionTurn::PlayOn,
     SessionTurn::PlayOn},
};

// Silence only counts while waiting for inputs, and only past 3 s: 3001 ms gives Silent, exactly 3
// s plays on. A goodbye at the known end frame changes nothing while playing, but is PeerLeft
// while leaving. A mismatch seen by the other side is HungUp while leaving, and a mismatch seen
// only here is ignored then.
TEST(SessionTurn, EachEndOfASessionComesFromItsOwnNews) {
    for (const Case& c : kCases) {
        EXPECT_EQ(TurnWhilePlaying(c.news), c.playing) << "playing: " << c.name;
        EXPECT_EQ(TurnWhileLeaving(c.news), c.leaving) << "leaving: " << c.name;
    }
}

}  // namespace
