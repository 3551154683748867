#include "shell/form.h"

// Gives a weapon record its defaults before a definer fills it. Only the first
// seven programme rows and steps, and the first seven muzzles, are reset; the
// definers write everything beyond that a weapon uses.
void TForm1::DefaultArmsData(ArmsData& arms) {
    arms.Rows = 0;
    arms.Cols = 0;
    arms.FireLag = 0;
    for (int i = 0; i <= 6; ++i) {
        arms.MuzzleX[i] = 0;
        arms.MuzzleY[i] = 0;
    }
    arms.Ammo = 0;
    arms.FireMode = 0;
    arms.DashSpeed = 0;
    for (int row = 0; row <= 6; ++row) {
        for (int step = 0; step <= 6; ++step) {
            ArmsStep& s = arms.Steps[row][step];
            s.HalfH = 0;
            s.HalfW = 0;
            s.Attach = 1;
            s.Colour = 0;
            s.MoveType = 0;
            s.SpeedY = 0;
            s.SpeedX = 0;
            s.StepFrames = 0;
            s.Damage = 0;
            s.Knock = 0;
            s.Stun = 0;
            s.StepNext = 0;
            s.CanHit = 0;
        }
    }
    arms.HideOnHit = 1;
    arms.DisarmOnHit = 1;
}

// Frees one shot record.
void TForm1::DefaultArms(Shot& shot) {
    shot.PosX = 0;
    shot.PosY = 0;
    shot.PosX2 = 0;
    shot.PosY2 = 0;
    shot.Dir = 1;
    shot.Tick = 0;
    shot.Active = 0;
    shot.Visible = 0;
    shot.Launched = 0;
    shot.Step = 0;
    shot.Row = 0;
}
