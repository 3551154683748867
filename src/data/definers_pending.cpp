#include "shell/form.h"

// Placeholder bodies until the catalogue lands; each definer moves to its own file.
void TForm1::DefLizard() {}
void TForm1::DefMaple() {}
void TForm1::DefHunch() {}
void TForm1::DefBadao() {}
void TForm1::DefEutha() {}
void TForm1::DefDofu() {}
void TForm1::DefPyro() {}
void TForm1::DefCafe() {}
void TForm1::DefBy2() {}
void TForm1::DefSilver() {}
void TForm1::DefDog() {}
void TForm1::DefFire() {}
void TForm1::DefFlower() {}
