#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/audio_recorder.h"

// Records the effects the battle operations play on `recorder`, which the
// tests pass them as their audio device.
class EffectLog : public ::testing::Test {
protected:
    // The audio operations since the last call, without their frame: a played
    // effect reads as its file name.
    std::vector<std::string> Effects() {
        std::vector<std::string> ops;
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string frameNo, op, arg;
            words >> frameNo >> op >> arg;
            ops.push_back(op == "effect" ? arg : op + " " + arg);
        }
        log.str("");
        return ops;
    }

    int frame = 0;
    std::ostringstream log;
    platform::AudioRecorder recorder{frame, 0, &log};
};
