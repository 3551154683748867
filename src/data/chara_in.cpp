#include "shell/form.h"

// Equips one seat: whole records are copied, patterns and every programme step included.
void TForm1::CHARA_IN(MachineData& machine, ArmsData& arms1, ArmsData& arms2, ArmsData& arms3, ArmsData& arms4,
                      const MachineData& srcMachine, const ArmsData& srcArms1, const ArmsData& srcArms2,
                      const ArmsData& srcArms3, const ArmsData& srcArms4) {
    machine = srcMachine;
    arms1 = srcArms1;
    arms2 = srcArms2;
    arms3 = srcArms3;
    arms4 = srcArms4;
}
