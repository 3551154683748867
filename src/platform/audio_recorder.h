#pragma once
#include <ostream>
#include <string>

#include "platform/backend.h"

namespace platform {

// The headless twin of the audio device: plays nothing, keeps the player's mode
// as a real player would, and writes every operation to a log as
// "FRAME OP [ARG]". A piece that was played reads Stopped after `musicFrames`
// frames, as if it had ended (0: it never ends).
class AudioRecorder : public AudioDevice {
public:
    // `frame` is the runner's frame counter: 0 during start-up, 1 in the first frame.
    AudioRecorder(const int& frame, int musicFrames, std::ostream* log);

    void effect(const char* name, unsigned flags) override;
    void musicOpen(const std::string& file) override;
    void musicPlay() override;
    void musicStop() override;
    void musicClose() override;
    TMPModes musicMode() const override;

private:
    void write(const char* op, const char* arg = nullptr);

    const int& frame_;
    int musicFrames_;
    std::ostream* log_;
    TMPModes mode_ = mpNotReady;
    int playStartedFrame_ = 0;
};

}  // namespace platform
