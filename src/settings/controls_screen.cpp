#include "settings/controls_screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "sdl/input_names.h"
#include "sdl/menu_screen.h"

using platform::Press;

namespace {

// A pad's B held this long cancels the binding that waits, instead of being bound.
constexpr std::uint32_t kCancelHold = 1000;
constexpr double kDeadZoneStep = 0.05;
constexpr double kLargestDeadZoneStep = 0.5;

// clang-format off
constexpr const char* kRowNames[ControlsScreen::kRows] = {
    "left", "right", "up", "down", "guard", "weapon 1", "weapon 2", "weapon 3", "weapon 4", "boost", "turn away",
    "boost 2", "stick dead zone", "defaults", "keyboard without keypad", "back to the title",
};
// clang-format on

constexpr int kColumnX[4] = {165, 305, 480, 620};
constexpr int kColumnWidth = 150;
constexpr int kTop = 84;
constexpr int kRowHeight = 26;
constexpr int kTextHeight = 18;
// Names are cut to what a column holds at this height.
constexpr std::size_t kColumnChars = 15;

int SeatOf(int column) { return column / 2; }
bool PadColumn(int column) { return column % 2 == 1; }

std::string Joined(const platform::Inputs& inputs, std::string (*name)(int)) {
    std::string text;
    for (std::size_t i = 0; i < inputs.size(); ++i) text += (i ? ", " : "") + name(inputs[i]);
    if (text.size() > kColumnChars) text = text.substr(0, kColumnChars - 2) + "..";
    return text;
}

}  // namespace

ControlsScreen::ControlsScreen(const platform::Bindings& bindings, const std::array<std::string, 2>& pads)
    : bindings_(bindings), pads_(pads) {}

platform::PadBindings& ControlsScreen::PadOf(int seat) {
    return pads_[seat].empty() ? bindings_.pad : bindings_.OwnPad(pads_[seat]);
}

const platform::PadBindings& ControlsScreen::PadOf(int seat) const {
    return pads_[seat].empty() ? bindings_.pad : bindings_.PadFor(pads_[seat]);
}

bool ControlsScreen::LaptopLayout() const {
    return bindings_.keys[0] == platform::LaptopKeys(0) && bindings_.keys[1] == platform::LaptopKeys(1);
}

// The keys have no boost 2 and no dead zone; the last two rows are one choice each.
bool ControlsScreen::Usable(int row, int column) const {
    if (row == platform::kBoost2 || row == kDeadZoneRow) return PadColumn(column);
    return true;
}

void ControlsScreen::Handle(const Press& press) {
    if (left_) return;
    if (waiting_) {
        Bind(press);
        return;
    }
    // A pad's B is kept for cancelling a binding: elsewhere on this screen it does nothing.
    const MenuMove move = MenuMoveOf(press);
    if (move != MenuMove::Back) Go(move);
}

void ControlsScreen::Tick(std::uint32_t ms) {
    if (waiting_ && bHeld_ && ms - bDown_ >= kCancelHold) {
        waiting_ = false;
        bHeld_ = false;
    }
}

// A key binds on its press, Escape excepted; a pad input on its press too, but
// B only once let go, since B held cancels.
void ControlsScreen::Bind(const Press& press) {
    const bool bButton = press.kind != Press::Key && press.code == SDL_CONTROLLER_BUTTON_B;
    if (press.kind == Press::Key && press.code == SDL_SCANCODE_ESCAPE) {
        waiting_ = false;
        return;
    }
    if (bButton && press.kind == Press::PadDown) {
        bHeld_ = true;
        bDown_ = press.ms;
        return;
    }
    if (bButton && !bHeld_) return;  // let go of a B held before the binding began
    if (bButton && press.ms - bDown_ >= kCancelHold) {
        waiting_ = false;
        bHeld_ = false;
        return;
    }
    if (press.kind == Press::PadUp && !bButton) return;

    const int seat = SeatOf(column_);
    if (!PadColumn(column_)) {
        // The keys' column takes keys only, and none the window keeps for itself.
        if (press.kind != Press::Key || platform::WindowKey(press.code)) return;
        platform::BindKey(bindings_, seat, row_, press.code);
    } else {
        if (press.kind == Press::Key) return;
        // Any pad binds for a seat without a pad of its own; otherwise only the seat's pad.
        if (!pads_[seat].empty() && press.pad != seat) return;
        platform::BindPadInput(PadOf(seat), row_, press.code);
    }
    waiting_ = false;
    bHeld_ = false;
}

void ControlsScreen::Go(MenuMove move) {
    switch (move) {
    case MenuMove::Up:
    case MenuMove::Down: {
        row_ = (row_ + (move == MenuMove::Up ? kRows - 1 : 1)) % kRows;
        // A cell the keys do not have moves to the seat's pad.
        if (!Usable(row_, column_)) column_ |= 1;
        break;
    }
    case MenuMove::Left:
    case MenuMove::Right:
        for (int step = 0; step < 4; ++step) {
            column_ = (column_ + (move == MenuMove::Left ? 3 : 1)) % 4;
            if (Usable(row_, column_)) break;
        }
        break;
    case MenuMove::Choose:
        Choose();
        break;
    case MenuMove::Cancel:
    case MenuMove::Leave:
        left_ = true;
        break;
    case MenuMove::Back:
    case MenuMove::None:
        break;
    }
}

void ControlsScreen::Choose() {
    const int seat = SeatOf(column_);
    if (row_ < platform::kPadActions) {
        waiting_ = true;
        bHeld_ = false;
    } else if (row_ == kDeadZoneRow) {
        // Steps of a twentieth, from a twentieth to half the travel and round again.
        double& zone = PadOf(seat).deadZone;
        const double next = std::round(zone / kDeadZoneStep) * kDeadZoneStep + kDeadZoneStep;
        zone = next > kLargestDeadZoneStep + 1e-9 ? kDeadZoneStep : std::round(next * 100) / 100;
    } else if (row_ == kDefaultsRow) {
        if (PadColumn(column_))
            PadOf(seat) = platform::DefaultPadBindings();
        else
            RestoreKeys(seat);
    } else if (row_ == kLaptopRow) {
        const bool laptop = !LaptopLayout();
        for (int s = 0; s < 2; ++s) bindings_.keys[s] = laptop ? platform::LaptopKeys(s) : platform::DefaultKeys(s);
    } else if (row_ == kDoneRow) {
        left_ = true;
    }
}

// A seat's defaults may hold a key the other seat was given: the other seat then
// goes back to its defaults too, which never share a key with these.
void ControlsScreen::RestoreKeys(int seat) {
    bindings_.keys[seat] = platform::DefaultKeys(seat);
    const int other = 1 - seat;
    for (const platform::Inputs& keys : bindings_.keys[seat])
        for (int key : keys)
            for (const platform::Inputs& theirs : bindings_.keys[other])
                if (std::ranges::count(theirs, key)) {
                    bindings_.keys[other] = platform::DefaultKeys(other);
                    return;
                }
}

std::string ControlsScreen::CellText(int row, int column) const {
    const int seat = SeatOf(column);
    if (row < platform::kPadActions) {
        if (!PadColumn(column))
            return row < platform::kKeyActions ? Joined(bindings_.keys[seat][row], platform::KeyName) : "";
        return Joined(PadOf(seat).actions[row], platform::PadInputName);
    }
    if (row == kDeadZoneRow) {
        if (!PadColumn(column)) return "";
        return std::to_string(int(std::lround(PadOf(seat).deadZone * 100))) + " %";
    }
    if (row == kDefaultsRow) return PadColumn(column) ? "restore pad" : "restore keys";
    return "";
}

const TCanvas& ControlsScreen::Draw() {
    ++frames_;
    TCanvas& c = canvas_;
    DrawMenuHeading(c, "Controls");
    c.Font.Height = kTextHeight;
    // A seat without a pad of its own edits the bindings of any pad.
    const char* heads[4] = {"Player 1 keys", "pad 1", "Player 2 keys", "pad 2"};
    for (int column = 0; column < 4; ++column) {
        c.Font.Color = clWhite;
        const std::string head = PadColumn(column) && pads_[SeatOf(column)].empty() ? "any pad" : heads[column];
        c.TextOut(kColumnX[column], kTop - 30, head.c_str());
        // Each seat's colour as on the select screen: blue for player 1, red for player 2.
        c.Pen.Color = SeatOf(column) == 0 ? clBlue : clRed;
        c.MoveTo(kColumnX[column], kTop - 8);
        c.LineTo(kColumnX[column] + kColumnWidth - 10, kTop - 8);
    }

    for (int row = 0; row < kRows; ++row) {
        const int y = kTop + row * kRowHeight;
        c.Font.Color = clSilver;
        c.TextOut(20, y, kRowNames[row]);
        if (row == kLaptopRow) {
            c.Font.Color = row_ == row ? clYellow : clWhite;
            c.TextOut(kColumnX[1] + 60, y, LaptopLayout() ? "On" : "Off");
            continue;
        }
        if (row == kDoneRow) continue;
        for (int column = 0; column < 4; ++column) {
            const bool here = row_ == row && column_ == column;
            if (here && waiting_) {
                // The blink of the title: the cell waits for a key or a pad input.
                c.Font.Color = frames_ / 15 % 2 ? clYellow : clGray;
                c.TextOut(kColumnX[column], y, PadColumn(column) ? "press a button" : "press a key");
                continue;
            }
            c.Font.Color = here ? clYellow : clWhite;
            c.TextOut(kColumnX[column], y, CellText(row, column).c_str());
        }
    }

    // The chosen row underlined in white, as on the title.
    const int underline = kTop + row_ * kRowHeight + kTextHeight + 3;
    const bool wholeRow = row_ == kLaptopRow || row_ == kDoneRow;
    const int from = wholeRow ? 20 : kColumnX[column_];
    const int to = wholeRow ? kColumnX[1] + 100 : kColumnX[column_] + kColumnWidth - 10;
    c.Pen.Color = clWhite;
    c.MoveTo(from, underline);
    c.LineTo(to, underline);

    c.Font.Style = 0;
    c.Font.Height = 16;
    c.Font.Color = clSilver;
    c.TextOut(20, 515, "Arrows / d-pad: move    Return / A: choose, then press the new key or button");
    c.TextOut(20, 535, "Escape / B held: cancel a binding    Escape, F1, Back or Start: back to the title");
    c.TextOut(20, 555, "What you change here is saved when you leave the screen");
    return c;
}
