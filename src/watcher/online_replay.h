#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/game.h"
#include "net/seat_input.h"
#include "platform/view.h"

class ReplayRecorder;
struct Replay;

// Saves the fights of an online session into the replays folder from the
// frames both sides' inputs are known of, and only those: it plays them again
// on a game of its own, so both players' files have the same body whatever
// each side predicted and rolled back.
class OnlineReplay {
public:
    // `start`: the shared game as the session's first frame finds it; `seats`:
    // the two players' names, seat 1 (the host) first.
    OnlineReplay(const Game& start, const std::string (&seats)[2]);
    ~OnlineReplay();
    OnlineReplay(const OnlineReplay&) = delete;
    OnlineReplay& operator=(const OnlineReplay&) = delete;

    // Frames of the session played here.
    std::int64_t Frames() const { return frames_; }
    // The next frame with both seats' inputs; a fight that ends in it is saved.
    void Play(const SeatInput& seat1, const SeatInput& seat2);
    // The session is over: a fight under way is saved as closed.
    void Close();

private:
    void Save(const Replay& replay);

    std::string seats_[2];
    std::string folder_;
    int keep_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<View> view_ = std::make_unique<View>();
    SharedKeyboard keys_;
    Devices devices_;
    std::int64_t frames_ = 0;
    std::unique_ptr<ReplayRecorder> recorder_;
};
