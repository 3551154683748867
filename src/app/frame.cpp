/*
 * Runs one idle pass of the form as a frame, reporting any exception that escapes it on standard
 * error with the frame number.
 */
#include "app/frame.h"

#include <exception>
#include <iostream>

void RunFrame(TForm1& form, int frame) {
    bool done = true;
    try {
        form.AppIdle(done);
    } catch (const std::exception& e) {
        std::cerr << "kravolt: frame " << frame << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kravolt: frame " << frame << ": unknown exception\n";
    }
}

void RunVersusFrame(TForm1& form, int frame) {
    form.Mode = 1;
    RunFrame(form, frame);
    // Set again afterwards, so the form leaves the frame in mode 1 whatever the frame changed.
    form.Mode = 1;
}
