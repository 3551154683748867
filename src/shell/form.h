#pragma once
#include <cstdint>

#include "control/input_state.h"
#include "data/arms_data.h"
#include "data/arms_state.h"
#include "data/machine_data.h"
#include "data/player_state.h"
#include "platform/controls.h"
#include "platform/system.h"

// Stage codes: which screen the frame loop runs.
enum StageCode : std::int32_t {
    kStageTitle = 0,
    kStageSelect = 1,
    kStageEntrance = 2,
    kStageFight = 3,
    kStageResultBanner = 4,
    kStageIntroduce = 6,
    kStageYouLose = 7,
    kStageMissionComplete = 8,
};

// The game object: the one window and every piece of game state (main module KVproto1).
class TForm1 : public TForm {
public:
    // Components of the form.
    TPaintBox Yang;  // the visible play surface
    TImage Ying;     // the back buffer every screen draws into
    TMediaPlayer Oto;

    // Game members, in declaration order.
    InputState Input[2]{};
    PlayerState Player[2]{};
    MachineData Machine[15]{};
    ArmsState Shots[8]{};
    ArmsData Arms[59]{};
    std::int32_t Stage = 0;
    std::int32_t StageTimer = 0;
    std::int32_t Winner = 0;
    std::int32_t KnockOut = 0;
    std::int32_t CpuState = 0;
    std::int32_t CpuTick = 0;
    std::int32_t CpuPattern = 0;
    std::int32_t CpuStep = 0;
    std::int32_t SelectSide[2]{};
    std::int32_t SelectRow[2]{};
    std::uint8_t Mode = 0;
    std::int32_t FrameDelay = 0;
    std::int32_t MusicOn = 0;
    std::int32_t TitleCursor = 0;

    // Builds the game: the constructor raises the form's create event.
    TForm1();

    void FormCreate();
    void FormClose();
    void AppIdle(bool& Done);
    void JOYSTATUS(InputState& input, JOYINFO sample);
    void ComputerThinking();
    void DefLizard();
    void DefMaple();
    void DefHunch();
    void DefBadao();
    void DefEutha();
    void DefDofu();
    void DefPyro();
    void DefCafe();
    void DefBy2();
    void DefSilver();
    void DefDog();
    void DefFire();
    void DefFlower();
    void CHARA_IN(MachineData& machine, ArmsData& arms1, ArmsData& arms2, ArmsData& arms3, ArmsData& arms4,
                  const MachineData& srcMachine, const ArmsData& srcArms1, const ArmsData& srcArms2,
                  const ArmsData& srcArms3, const ArmsData& srcArms4);
    // Puts catalogue machine `id` (1..13) and its four weapons into seat 0 or 1.
    void EquipSeat(int seat, std::int32_t id);
    void DefaultArmsData(ArmsData& arms);
    void DefaultArms(Shot& shot);
    void STARTINGDATA();
    void PlayerShock();
    void DrawPlayer(std::uint8_t erase, const PlayerState& state, const MachineData& machine);
    void DrawWeapon(std::int32_t j, std::uint8_t erase, const Shot& shot, const ArmsData& arms,
                    const PlayerState& owner);
    void BlackOut();
    void DisplayData();
    void HideData();
    void ControlHead();
    void FIGHTSTAGE();
    void SELECTSTAGE();
    void INTRODUCESTAGE();
    void STARTSTAGE();
    void OVERSTAGE();
    void ShowPetS();
    void ShowAps();
    void ShowSecret();
    void ShowChara(std::int32_t x, std::int32_t y, std::int32_t id);
    void ShowArms(std::int32_t x, std::int32_t y, std::int32_t code);
};
