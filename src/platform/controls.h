#pragma once
#include <string>

#include "platform/canvas.h"

// The few window-toolkit objects the game form is made of.

enum TCursor { crArrow, crNone };

struct TImage {
    int Width = 795;
    int Height = 580;
    TCanvas Canvas;
};

struct TPaintBox {
    int Width = 795;
    int Height = 580;
    TCanvas Canvas;
};

// The main window as the game sees it; the backend shows it.
struct TForm {
    int Left = 0;
    int Top = 0;
    int Width = 805;
    int Height = 605;
    int ClientWidth = 797;
    int ClientHeight = 578;
    std::string Caption = "Kravolt_ProtoType2";
    TColor Color = clBtnFace;
    TCursor Cursor = crArrow;
};
