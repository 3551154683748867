#include "window/guarded_frame.h"

#include <exception>
#include <iostream>

#include "game/frame_step.h"

void RunFrame(Game& game, View& view, int frame) {
    try {
        StepFrame(game, view);
    } catch (const std::exception& e) {
        std::cerr << "kravolt: frame " << frame << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kravolt: frame " << frame << ": unknown exception\n";
    }
}

void RunVersusFrame(Game& game, View& view, int frame) {
    game.Settings.Mode = kVersus;
    RunFrame(game, view, frame);
    game.Settings.Mode = kVersus;
}
