#include "shell/form.h"

#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

using StageHandler = void (TForm1::*)();

// The screen that runs for each stage code; an empty entry runs an empty frame.
constexpr StageHandler kStageHandlers[] = {
    &TForm1::STARTSTAGE,  // 0 title
    &TForm1::SELECTSTAGE,  // 1 selection
    &TForm1::FIGHTSTAGE,  // 2 fight entrance
    &TForm1::FIGHTSTAGE,  // 3 fight
    &TForm1::FIGHTSTAGE,  // 4 result banner
    nullptr,  // 5 unused
    &TForm1::INTRODUCESTAGE,  // 6 introduction
    &TForm1::OVERSTAGE,  // 7 "You Lose..."
    &TForm1::OVERSTAGE,  // 8 "Mission Complete!!"
};
constexpr int kStageCount = sizeof(kStageHandlers) / sizeof(kStageHandlers[0]);

}  // namespace

TForm1::TForm1() { FormCreate(); }

void TForm1::FormCreate() {
    Left = 0;
    Top = 0;
    Height = 605;
    Width = 805;

    Yang.Width = 795;
    Ying.Width = 795;
    Yang.Height = 580;
    Ying.Height = 580;
    Yang.Canvas.Resize(Yang.Width, Yang.Height);
    Ying.Canvas.Resize(Ying.Width, Ying.Height);

    for (ArmsData& arms : Arms) DefaultArmsData(arms);

    DefLizard();
    DefMaple();
    DefHunch();
    DefBadao();
    DefEutha();
    DefDofu();
    DefPyro();
    DefCafe();
    DefBy2();
    DefSilver();
    DefDog();
    DefFire();
    DefFlower();

    STARTINGDATA();

    Player[0].MachineId = 1;
    Player[1].MachineId = 6;

    // The second seat starts with Lizard and its weapons so a story can begin at once.
    CHARA_IN(Machine[1], Arms[4], Arms[5], Arms[6], Arms[7], Machine[2], Arms[8], Arms[9], Arms[10], Arms[11]);

    for (ArmsState& grid : Shots)
        for (auto& rank : grid.Grid)
            for (Shot& shot : rank) DefaultArms(shot);

    Stage = kStageTitle;
    StageTimer = 0;
    Winner = 0;
    Mode = 0;
    CpuState = 0;
    CpuTick = 0;
    CpuStep = 0;
    CpuPattern = 0;
    SelectRow[0] = 1;
    SelectSide[0] = 1;
    SelectRow[1] = 1;
    SelectSide[1] = 1;
    FrameDelay = 0;

    Ying.Canvas.Brush.Color = clBlack;
    Ying.Canvas.Brush.Style = bsSolid;
    Ying.Canvas.FillRect(TRect{0, 0, 795, 580});

    MusicOn = 1;
    TitleCursor = 0;

    StartPiece(Oto, kOpeningMusic);
}

void TForm1::AppIdle(bool& Done) {
    ControlHead();
    BlackOut();

    // A piece that has played to its end reads Stopped; playing it again loops it.
    if (MusicOn == 1 && Oto.Mode() == mpStopped) Oto.Play();

    const StageHandler handler = (Stage >= 0 && Stage < kStageCount) ? kStageHandlers[Stage] : nullptr;
    if (handler) (this->*handler)();

    BitBlt(&Yang.Canvas, 0, 0, 795, 580, &Ying.Canvas, 0, 0, SRCCOPY);
    Sleep(unsigned(FrameDelay));
    Done = false;
}

void TForm1::FormClose() {
    StopIfPlayingCloseIfOpen(Oto);
    StopEffects();
}
