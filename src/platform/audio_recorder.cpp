/*
 * Logs each audio call as "FRAME OP [ARG]" while tracking the music player's mode without playing
 * anything. musicPlay notes the frame it started on, so musicMode can report Stopped once
 * musicFrames frames have passed.
 */
#include "platform/audio_recorder.h"

namespace platform {

AudioRecorder::AudioRecorder(const int& frame, int musicFrames, std::ostream* log)
    : frame_(frame), musicFrames_(musicFrames), log_(log) {}

void AudioRecorder::write(const char* op, const char* arg) {
    // With no log, nothing is written, but the mode is still kept.
    if (!log_) return;
    *log_ << frame_ << ' ' << op;
    if (arg) *log_ << ' ' << arg;
    *log_ << '\n';
}

void AudioRecorder::effect(const char* name, unsigned flags) {
    if (!name)
        write("effect-stop");
    else
        write((flags & SND_LOOP) ? "effect-loop" : "effect", name);
}

void AudioRecorder::musicOpen(const std::string& file) {
    write("music-open", file.c_str());
    mode_ = mpOpen;
}

void AudioRecorder::musicPlay() {
    write("music-play");
    // Play before any open only logs; the mode stays NotReady.
    if (mode_ == mpNotReady) return;
    mode_ = mpPlaying;
    playStartedFrame_ = frame_;
}

void AudioRecorder::musicStop() {
    write("music-stop");
    if (mode_ != mpNotReady) mode_ = mpStopped;
}

void AudioRecorder::musicClose() {
    write("music-close");
    mode_ = mpNotReady;
}

TMPModes AudioRecorder::musicMode() const {
    // With musicFrames 100 and play at frame 5, frame 105 reads Stopped; mode_ stays Playing, so a
    // later play restarts the count.
    if (mode_ == mpPlaying && musicFrames_ > 0 && frame_ - playStartedFrame_ >= musicFrames_) return mpStopped;
    return mode_;
}

}  // namespace platform
