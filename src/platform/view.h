#pragma once
#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/system.h"

// What a run keeps from one frame to the next to show the game: the screens
// draw into the back buffer, which is copied whole to the surface the window
// shows once the frame is done; the music player holds the piece it was given.
struct View {
    TCanvas BackBuffer{kScreenWidth, kScreenHeight};
    TCanvas Surface{kScreenWidth, kScreenHeight};
    TMediaPlayer Music;
};

// Everything a frame reaches outside the game's value, handed to it whole: the
// run's view, the input it reads, the audio it plays through and the clock it
// sleeps on. The run makes it from what it owns; a frame that must be silent
// (a rollback's re-run, the attract mode's demo) gets one of its own with silent
// audio. Only references: making one copies no pixel and allocates nothing.
struct Devices {
    // A frame with no devices at all: it draws, and reads, plays and waits for nothing.
    explicit Devices(View& view) : Devices(view, platform::NoInput(), platform::NoAudio(), platform::NoClock()) {}
    Devices(View& view, platform::InputDevice& input, platform::AudioDevice& audio, platform::Clock& clock)
        : BackBuffer(view.BackBuffer),
          Surface(view.Surface),
          Music(view.Music),
          Input(input),
          Audio(audio),
          Clock(clock) {}

    TCanvas& BackBuffer;
    TCanvas& Surface;
    TMediaPlayer& Music;
    platform::InputDevice& Input;
    platform::AudioDevice& Audio;
    platform::Clock& Clock;
};
