#include "viewer/viewer_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/seat_keys.h"

namespace {

constexpr int kTextHeight = 16;
constexpr int kLineY = 530;
constexpr int kKeysY = 556;
constexpr int kKeyBox = 18;  // a key's box

// The button each of a seat's seven button bits stands for (see SeatKeys).
constexpr int kButtonOfBit[7] = {1, 4, 7, 2, 3, 5, 6};

// The name on a key's box: a letter or digit for the keys that are one, arrows
// and the numeric keypad's digits as the keyboard labels them.
std::string KeyName(std::uint8_t code) {
    if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A)) return std::string(1, char(code));
    if (code >= 0x60 && code <= 0x69) return std::string(1, char('0' + code - 0x60));
    switch (code) {
    case 0x25:
        return "<";
    case 0x26:
        return "^";
    case 0x27:
        return ">";
    case 0x28:
        return "v";
    default:
        return "?";
    }
}

// The pad's centre is 32768; the game reads the slightest tilt off it.
constexpr std::uint16_t kCentre = 32768;

}  // namespace

std::string FrameTime(std::uint32_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u.%u", frame / 3600, frame / 60 % 60, frame % 60 / 6);
    return text;
}

ViewerStrip ReplayStrip(const Replay& replay, const ReplaySeeker& seeker, const ViewerControl& control) {
    ViewerStrip strip;
    strip.Picture = &seeker.Picture();
    strip.Frame = seeker.Frame();
    strip.Frames = seeker.Frames();
    strip.Length = replay.frames;
    strip.Moments = &seeker.Moments();
    strip.Held = seeker.Held();
    strip.Seats[0] = &replay.header.seats[0];
    strip.Seats[1] = &replay.header.seats[1];
    strip.Playing = control.Playing();
    strip.Mark = control.SpeedName();
    // Why it ends where it does, when that is not the fight's end.
    if (!seeker.Loaded())
        strip.Note = "went out of step at frame " + std::to_string(seeker.OutOfStep()) + ": it stops there";
    else if (replay.ending == FightEnding::Cut)
        strip.Note = "cut short: it ends at frame " + std::to_string(replay.frames);
    else if (seeker.Frame() == seeker.Frames())
        strip.Note = "the end";
    strip.Trouble = !seeker.Loaded();
    return strip;
}

const TCanvas& ViewerScreen::Draw(const ViewerStrip& strip) {
    TCanvas& c = canvas_;
    std::copy_n(strip.Picture->Pixels(), std::size_t(kScreenWidth) * kScreenHeight, c.Pixels());
    // The strip darkens the picture beneath it, so that the fight still shows through.
    std::uint32_t* dark = c.Pixels() + std::size_t(kStripTop) * kScreenWidth;
    for (std::size_t i = 0; i < std::size_t(kScreenHeight - kStripTop) * kScreenWidth; ++i)
        dark[i] = (dark[i] >> 2) & 0x3F3F3F;

    DrawBar(strip);

    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style = 0;
    c.Font.Height = kTextHeight;
    c.Brush.Color = clBlack;
    c.Font.Color = clWhite;
    const std::string where = FrameTime(strip.Frame) + " / " + FrameTime(strip.Frames) + "   frame " +
                              std::to_string(strip.Frame) + " / " + std::to_string(strip.Frames);
    c.TextOut(20, kLineY, where.c_str());
    c.Font.Color = clYellow;
    c.TextOut(300, kLineY, strip.Playing ? "playing" : "paused");
    c.TextOut(370, kLineY, strip.Mark);

    c.Font.Color = strip.Trouble ? clRed : clSilver;
    if (!strip.Note.empty()) c.TextOut(430, kLineY, strip.Note.c_str());

    DrawSeat(0, 20, strip.Held.Seats[0], strip.Seats[0]);
    DrawSeat(1, 410, strip.Held.Seats[1], strip.Seats[1]);
    return c;
}

void ViewerScreen::DrawBar(const ViewerStrip& strip) {
    TCanvas& c = canvas_;
    const int width = kBar.Right - kBar.Left;
    const std::uint32_t frames = std::max<std::uint32_t>(strip.Length, 1);
    const auto x = [&](std::uint32_t frame) { return kBar.Left + int(std::uint64_t(frame) * (width - 1) / frames); };
    c.Pen.Color = clGray;
    c.Brush.Color = clBlack;
    c.Rectangle(kBar.Left, kBar.Top, kBar.Right, kBar.Bottom);
    // What can be reached; a replay that went out of step ends short of its length.
    c.Brush.Color = clNavy;
    c.FillRect({kBar.Left + 1, kBar.Top + 1, x(strip.Frames), kBar.Bottom - 1});
    c.Brush.Color = clBlue;
    c.FillRect({kBar.Left + 1, kBar.Top + 1, x(strip.Frame), kBar.Bottom - 1});
    // The moments stand above and below the bar: a first hit in yellow, a knock-out in red.
    if (strip.Moments)
        for (const ReplaySeeker::Moment& moment : *strip.Moments) {
            c.Brush.Color = moment.kind == MomentKind::FirstHit ? clYellow : clRed;
            const int at = x(moment.frame);
            c.FillRect({at - 1, kBar.Top - 5, at + 2, kBar.Bottom + 5});
        }
    c.Brush.Color = clWhite;
    const int at = x(strip.Frame);
    c.FillRect({at - 2, kBar.Top - 3, at + 3, kBar.Bottom + 3});
}

// A seat's name, then a box for each key it has, lit while held: the four
// directions, then the buttons in their numbers' order. A seat playing on a pad
// shows the pad's directions and its eight buttons instead: the game reads only
// the pad then.
void ViewerScreen::DrawSeat(int seat, int x, const HeldInput& held, const std::string* name) {
    TCanvas& c = canvas_;
    c.Font.Height = kTextHeight;
    c.Brush.Color = clBlack;
    c.Font.Color = seat == 0 ? clAqua : clRed;
    c.TextOut(x, kKeysY, (!name || name->empty() ? "player " + std::to_string(seat + 1) : *name).c_str());
    x += 90;

    struct Box {
        std::string label;
        bool lit;
    };
    Box boxes[12];
    int count = 0;
    if (held.PadPresent) {
        boxes[count++] = {"<", held.PadX < kCentre};
        boxes[count++] = {">", held.PadX > kCentre};
        boxes[count++] = {"^", held.PadY < kCentre};
        boxes[count++] = {"v", held.PadY > kCentre};
        for (int button = 1; button <= 8; ++button)
            boxes[count++] = {std::to_string(button), (held.PadButtons & (1u << (button - 1))) != 0};
    } else {
        const SeatKeys& keys = kSeatKeys[seat];
        for (int bit = 0; bit < 4; ++bit)
            boxes[count++] = {KeyName(SeatKeyAt(keys, bit)), (held.Keys & (1u << bit)) != 0};
        for (int button = 1; button <= 7; ++button) {
            const int bit = 4 + int(std::find(kButtonOfBit, kButtonOfBit + 7, button) - kButtonOfBit);
            boxes[count++] = {KeyName(SeatKeyAt(keys, bit)), (held.Keys & (1u << bit)) != 0};
        }
    }
    for (int i = 0; i < count; ++i) {
        const int left = x + i * (kKeyBox + 4) + (i >= 4 ? 8 : 0);  // a gap between directions and buttons
        c.Pen.Color = clGray;
        c.Brush.Color = boxes[i].lit ? (seat == 0 ? clAqua : clRed) : clBlack;
        c.Rectangle(left, kKeysY, left + kKeyBox, kKeysY + kKeyBox);
        c.Font.Height = 14;
        c.Font.Color = boxes[i].lit ? clBlack : clSilver;
        c.TextOut(left + 5, kKeysY + 2, boxes[i].label.c_str());
    }
}
