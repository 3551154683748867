/*
 * Wraps a game step so that an exception is reported with its frame number instead of ending the
 * run.
 */
#include "window/guarded_frame.h"

#include <exception>
#include <iostream>

#include "game/frame_step.h"

void RunFrame(Game& game, const Devices& devices, int frame) {
    try {
        StepFrame(game, devices);
    } catch (const std::exception& e) {
        std::cerr << "kravolt: frame " << frame << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kravolt: frame " << frame << ": unknown exception\n";
    }
}

void RunVersusFrame(Game& game, const Devices& devices, int frame) {
    // Set before the step so the frame runs as versus, and set again after it so whatever follows
    // sees versus, even if the frame changed the mode.
    game.Settings.Mode = kVersus;
    RunFrame(game, devices, frame);
    game.Settings.Mode = kVersus;
}
