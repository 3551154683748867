#include "catalogue/catalogue.h"
#include "render/draw.h"
#include "screens/number_text.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

// One roster cell: its machine, and the secret variant equipped instead while
// one of the variant's button codes is held (button n alone, or with button 1).
struct RosterCell {
    std::int32_t machine;
    std::int32_t variant;  // 0: the cell has none
    std::int32_t codes[4];
    int codeCount;
};

constexpr int kSides = 2;
constexpr int kRows = 4;

// [SelectSide - 1][SelectRow - 1]: the Aps column, then the PetS column.
constexpr RosterCell kRoster[kSides][kRows] = {
    {{1, 9, {2, 9}, 2}, {2, 10, {4, 8, 11, 15}, 4}, {3, 0, {}, 0}, {4, 11, {5, 12}, 2}},
    {{5, 0, {}, 0}, {6, 12, {6, 13}, 2}, {7, 13, {3, 10}, 2}, {8, 0, {}, 0}},
};

struct Label {
    const char* text;
    int x;
    int y;
};

constexpr Label kRosterLabels[] = {
    {"The Forces Of Aps", 50, 0}, {"LIZARD", 100, 50},      {"BIG_MAPLE", 100, 100},
    {"PYROPHILIA", 100, 150},     {"EUTHANASIA", 100, 200}, {"The Forces Of PetS", 420, 300},
    {"TANLAN_BAHAO", 420, 350},   {"DO_FU", 420, 400},      {"HUNCHBACK", 420, 450},
    {"CAFE_JANKEY", 420, 500},
};

// What a panel line shows after its label.
enum class Figure { None, MachineName, WeaponName, Armor, Weight, Speed, Balance, Energy, AllAmmo };

struct Place {
    int x;
    int y;
};

struct PanelLine {
    const char* label;  // null: the line is a name only
    Figure figure;
    int weapon;   // 0..3 for a weapon's name
    Place at[2];  // player 1's panel, player 2's panel
};

// In drawing order: each machine or weapon name goes down before the label on
// its left, whose opaque cell may reach into it.
constexpr PanelLine kPanelLines[] = {
    {nullptr, Figure::MachineName, 0, {{150, 335}, {540, 45}}},
    {"Machine= ", Figure::None, 0, {{20, 335}, {410, 45}}},
    {"First Weapon= ", Figure::None, 0, {{20, 360}, {410, 70}}},
    {nullptr, Figure::WeaponName, 0, {{200, 360}, {590, 70}}},
    {"Second Weapon= ", Figure::None, 0, {{20, 385}, {410, 95}}},
    {nullptr, Figure::WeaponName, 1, {{210, 385}, {610, 95}}},
    {"Third Weapon= ", Figure::None, 0, {{20, 410}, {410, 120}}},
    {nullptr, Figure::WeaponName, 2, {{200, 410}, {590, 120}}},
    {"Forth Weapon= ", Figure::None, 0, {{20, 435}, {410, 145}}},
    {nullptr, Figure::WeaponName, 3, {{200, 435}, {590, 145}}},
    {"Armor= ", Figure::Armor, 0, {{20, 460}, {410, 170}}},
    {"Weight= ", Figure::Weight, 0, {{170, 460}, {560, 170}}},
    {"Speed= ", Figure::Speed, 0, {{20, 485}, {410, 195}}},
    {"Barance= ", Figure::Balance, 0, {{170, 485}, {560, 195}}},
    {"Energy = ", Figure::Energy, 0, {{20, 510}, {410, 220}}},
    {"All Ammo= ", Figure::AllAmmo, 0, {{20, 535}, {410, 245}}},
};

// Each seat's panel: its frame, its colour and its name line.
struct Panel {
    TRect frame;
    TColor colour;
    const char* seatLabel;
    Place seatLabelAt;
};

constexpr Panel kPanels[2] = {
    {{10, 305, 400, 570}, clBlue, "1PLAYER", {20, 310}},
    {{400, 10, 790, 275}, clRed, "2PLAYER", {410, 20}},
};

// A marker runs from a corner of the seat's panel to the roster entry under the
// cursor, then underlines the entry; player 2's lines lie 5 pixels lower so both
// show on the same entry. Rows are 50 pixels apart.
struct Marker {
    Place corner;
    int endX;
    int underlineLeft;
    int underlineRight;
    int firstRowY;
};

constexpr Marker kMarkers[2][kSides] = {
    {{{10, 305}, 100, 100, 350, 90}, {{400, 305}, 420, 420, 770, 390}},
    {{{400, 275}, 350, 100, 350, 95}, {{790, 275}, 770, 420, 770, 395}},
};
constexpr int kRowPitch = 50;

constexpr std::int32_t kChoiceEndFrames = 10;

bool OnRoster(std::int32_t side, std::int32_t row) { return side >= 1 && side <= kSides && row >= 1 && row <= kRows; }

void DrawPanel(TCanvas& c, const Seat& equipped, int seat) {
    const Panel& panel = kPanels[seat];
    const MachineData& machine = equipped.Machine;
    const ArmsData* weapons = equipped.Arms;
    c.Pen.Color = panel.colour;
    c.Pen.Width = 2;
    c.Rectangle(panel.frame.Left, panel.frame.Top, panel.frame.Right, panel.frame.Bottom);
    c.Font.Color = panel.colour;
    c.Font.Height = 25;
    c.TextOut(panel.seatLabelAt.x, panel.seatLabelAt.y, panel.seatLabel);
    for (const PanelLine& line : kPanelLines) {
        const auto [x, y] = line.at[seat];
        switch (line.figure) {
        case Figure::None:
            c.TextOut(x, y, line.label);
            break;
        case Figure::MachineName:
            DrawMachineName(c, x, y, machine.MachineId);
            break;
        case Figure::WeaponName:
            DrawWeaponName(c, x, y, weapons[line.weapon].NameCode);
            break;
        case Figure::Armor:
            TextOutNumber(c, x, y, line.label, machine.Armor);
            break;
        case Figure::Weight:
            TextOutNumber(c, x, y, line.label, machine.Weight);
            break;
        case Figure::Speed:
            TextOutNumber(c, x, y, line.label, machine.Speed / 2);
            break;
        case Figure::Balance:
            TextOutNumber(c, x, y, line.label, machine.Balance);
            break;
        case Figure::Energy:
            TextOutNumber(c, x, y, line.label, machine.Energy);
            break;
        case Figure::AllAmmo:
            TextOutNumber(c, x, y, line.label, AllAmmo(weapons[0], weapons[1], weapons[2], weapons[3]));
            break;
        }
    }
}

// One seat's choice, moved by `input`: an undecided seat moves and may confirm;
// every seat, decided or not, is equipped with what its cursor and held button
// pick, then marked; but a seat that `keeps` its choice is equipped only until it decides.
void Choose(Game& game, TCanvas& c, platform::AudioDevice& audio, int seat, const InputState& input,
            bool keeps = false) {
    PlayerState& player = game.Seats[seat].Player;
    std::int32_t& side = game.Screen.SelectSide[seat];
    std::int32_t& row = game.Screen.SelectRow[seat];
    bool decidesNow = false;
    if (player.Decided == 0) {
        StepRosterCursor(input, side, row);
        if (ConfirmsChoice(input.Button)) {
            decidesNow = true;
            player.Decided = 1;
            PlayEffect(audio, kSwordSound);
        }
    }
    c.Pen.Color = kPanels[seat].colour;
    c.Pen.Width = 2;
    if (!OnRoster(side, row)) return;
    if (!keeps || player.Decided == 0 || decidesNow)
        EquipSeat(game.Seats[seat], RosterMachine(side, row, input.Button));
    const Marker& marker = kMarkers[seat][side - 1];
    const int y = marker.firstRowY + (row - 1) * kRowPitch;
    c.MoveTo(marker.corner.x, marker.corner.y);
    c.LineTo(marker.endX, y);
    c.MoveTo(marker.underlineLeft, y);
    c.LineTo(marker.underlineRight, y);
}

void ClearScreen(TCanvas& c) {
    c.Brush.Color = clBlack;
    c.FillRect(kScreenRect);
}

// In training player 1 chooses both machines with the same keys: its own, then
// the dummy's. The button that chose its own is still down for a few frames, so
// player 1 stands at kDecidedHeld until it is let go, and only then moves the
// dummy's cursor; its own machine, variant and all, stays as it was chosen.
constexpr std::int32_t kDecidedHeld = 2;
constexpr InputState kNoInput{0, 0, 3};

void ChooseForTraining(Game& game, TCanvas& c, platform::AudioDevice& audio) {
    PlayerState& p1 = game.Seats[0].Player;
    const InputState& input = game.Seats[0].Input;
    if (p1.Decided == kDecidedHeld && !ConfirmsChoice(input.Button)) p1.Decided = 1;
    Choose(game, c, audio, 1, p1.Decided == 1 ? input : kNoInput);
    const bool wasDecided = p1.Decided != 0;
    Choose(game, c, audio, 0, input, true);
    if (!wasDecided && p1.Decided == 1) p1.Decided = kDecidedHeld;
}

}  // namespace

void LeaveForTitle(Game& game, const Devices& devices) {
    ScreenState& screen = game.Screen;
    ClearScreen(devices.BackBuffer);
    ResetFight(game);
    screen.StageTimer = 0;
    screen.Stage = kStageTitle;
    ResetChoices(game);
    // The title finds its mode row as the player left it before the room.
    if (game.Settings.Mode == kTraining) game.Settings.Mode = GameMode(game.Training.ModeBefore);
    if (game.Settings.MusicOn == 1) {
        StopAndClose(devices.Audio, devices.Music);
        StartPiece(devices.Audio, devices.Music, kOpeningMusic);
    }
    game.Cursor = crNone;
}

void LeaveForSelect(Game& game, const Devices& devices) {
    ClearScreen(devices.BackBuffer);
    game.Screen.KnockOut = 0;
    game.Screen.StageTimer = 0;
    if (game.Settings.MusicOn == 1) StartPiece(devices.Audio, devices.Music, kSelectMusic);
    game.Screen.Stage = kStageSelect;
    game.Cursor = crArrow;
}

void ResetChoices(Game& game) {
    for (Seat& seat : game.Seats) {
        seat.Player.CanAct = 1;
        seat.Player.Decided = 0;
    }
    ScreenState& screen = game.Screen;
    screen.SelectSide[0] = 1;
    screen.SelectRow[0] = 1;
    screen.SelectSide[1] = 2;
    screen.SelectRow[1] = 1;
}

void StepRosterCursor(const InputState& input, std::int32_t& side, std::int32_t& row) {
    if (input.DirY == 1 && row > 1) --row;
    if (input.DirY == 2 && row < kRows) ++row;
    if (input.DirX == -1) side = 1;
    if (input.DirX == 1) side = 2;
}

std::int32_t RosterMachine(std::int32_t side, std::int32_t row, std::int32_t button) {
    if (!OnRoster(side, row)) return 0;
    const RosterCell& cell = kRoster[side - 1][row - 1];
    for (int i = 0; i < cell.codeCount; ++i)
        if (cell.codes[i] == button) return cell.variant;
    return cell.machine;
}

std::int32_t AllAmmo(const ArmsData& w1, const ArmsData& w2, const ArmsData& w3, const ArmsData& w4) {
    std::int32_t sum = 0;
    for (const ArmsData* w : {&w1, &w2, &w3, &w4})
        if (w->Ammo != kUnlimitedAmmo) sum += w->Ammo;
    return sum;
}

std::int32_t FirstStoryOpponent(std::int32_t faction) { return faction == kPetS ? 1 : 6; }

void RunSelect(Game& game, const Devices& devices) {
    ScreenState& screen = game.Screen;
    const GameSettings& settings = game.Settings;
    PlayerState& p1 = game.Seats[0].Player;
    PlayerState& p2 = game.Seats[1].Player;
    TCanvas& c = devices.BackBuffer;
    ClearScreen(c);

    c.Font.Color = clLime;
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Height = 40;
    c.Font.Style |= fsBold | fsItalic;
    for (const Label& label : kRosterLabels) c.TextOut(label.x, label.y, label.text);

    // The panels show the equipment of the frame before: equipping comes after.
    c.Brush.Color = clBlack;
    DrawPanel(c, game.Seats[0], 0);
    DrawPanel(c, game.Seats[1], 1);

    if (settings.Mode == kTraining) {
        ChooseForTraining(game, c, devices.Audio);
    } else {
        if (settings.Mode == kVersus) Choose(game, c, devices.Audio, 1, game.Seats[1].Input);
        Choose(game, c, devices.Audio, 0, game.Seats[0].Input);
    }

    if (game.Seats[0].Input.Button == 7) LeaveForTitle(game, devices);

    const bool complete = (settings.Mode != kWarField && p1.Decided == 1 && p2.Decided == 1) ||
                          (settings.Mode == kWarField && p1.Decided == 1);
    if (!complete || ++screen.StageTimer < kChoiceEndFrames) return;

    if (settings.Mode == kWarField) {
        p2.MachineId = FirstStoryOpponent(game.Seats[0].Machine.Faction);
        EquipSeat(game.Seats[1], p2.MachineId);
    }
    ClearScreen(c);
    ResetFight(game);
    screen.StageTimer = 0;
    screen.Stage = kStageIntroduce;
    ResetChoices(game);
    if (settings.MusicOn == 1) StopAndClose(devices.Audio, devices.Music);
    game.Cursor = crNone;
    LoopEffect(devices.Audio, kBeatSound);
}
