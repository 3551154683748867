#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "game/frame_step.h"
#include "platform/audio_recorder.h"
#include "platform/view.h"

// A game as the program starts it, with a recorded effect channel and music
// player, whose screens the tests run frame by frame with the input they set.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Fresh each time: some tests set up again for every case they run.
        game = std::make_unique<Game>();
        view = std::make_unique<View>();
        StartGame(*game, devices());
        log.str("");
    }

    // The frame's devices: the view, the recorded audio, no input (the tests set
    // the seats' input in the game) and no sleeping.
    Devices devices() { return Devices(*view, platform::NoInput(), recorder, platform::NoClock()); }

    // The audio operations since the last call.
    std::vector<std::string> Audio() {
        std::vector<std::string> ops;
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);) ops.push_back(line.substr(line.find(' ') + 1));
        log.str("");
        return ops;
    }

    // Copies catalogue machine `id` and its weapons into a seat, as the select screen does.
    void Equip(int seat, int id) { EquipSeat(game->Seats[seat], id); }

    // Whether the back buffer shows `text` at (x, y) exactly as `font` writes it
    // on black: every pixel of the text's cell matches.
    bool Shows(const char* text, int x, int y, const TFont& font) const {
        constexpr TColor kOutside = 0x123456;
        TCanvas reference;
        reference.Brush.Color = kOutside;
        reference.FillRect({0, 0, 795, 580});
        reference.Brush.Color = clBlack;
        reference.Font = font;
        reference.TextOut(x, y, text);
        const TCanvas& screen = view->BackBuffer;
        int cell = 0;
        for (int i = 0; i < screen.Width() * screen.Height(); ++i) {
            if (reference.Pixels()[i] == kOutside) continue;
            ++cell;
            if (reference.Pixels()[i] != screen.Pixels()[i]) return false;
        }
        return cell > 0;
    }

    // The colours other than black inside a box of the back buffer.
    std::vector<TColor> ColoursIn(TRect box) const {
        std::vector<TColor> colours;
        const TCanvas& c = view->BackBuffer;
        for (int y = box.Top; y < box.Bottom; ++y)
            for (int x = box.Left; x < box.Right; ++x) {
                const TColor p = c.Pixel(x, y);
                if (p != clBlack && std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
            }
        return colours;
    }

    static TFont Font(int height, TColor colour, int charset = ANSI_CHARSET) {
        TFont f;
        f.Height = height;
        f.Color = colour;
        f.Charset = charset;
        f.Style = fsBold | fsItalic;
        return f;
    }

    int frame = 0;
    std::ostringstream log;
    platform::AudioRecorder recorder{frame, 0, &log};
    // On the heap: the game value alone is some seventy kilobytes.
    std::unique_ptr<Game> game;
    std::unique_ptr<View> view;
};
