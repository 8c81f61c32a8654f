// The game window TForm1 with its controls and handlers, and the board it plays on.
#pragma once

#include "Board.h"
#include "Layout.h"
#include "RandomSource.h"
#include "TEdit.h"
#include "TForm.h"
#include "TImage.h"
#include "TImageList.h"
#include "TLabel.h"
#include "TTimer.h"

#include <array>

class TForm1 : public TForm {
public:
    TForm1();
    ~TForm1() override;

    // Controls, in stacking order from the bottom up, as look/Controls.h describes them; Edit1
    // lies above all of them.
    TImage* Image5;
    TImage* Image1;
    TLabel* Label1;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label2;
    TLabel* Label6;
    TImage* Image2;
    TLabel* Label7;
    TImage* Image3;
    TLabel* Label8;
    TImage* Image4;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TLabel* Label15;
    TLabel* Label16;
    TLabel* Label17;
    std::array<TImage*, zelp::kFields + 1> Feld{}; // Feld[1]..Feld[25]
    TImage* Image6;
    std::array<TLabel*, zelp::kFields + 1> FeldX{}; // FeldX[1]..FeldX[25]
    TLabel* Label19;
    TLabel* Label18;
    TLabel* Label20;
    TLabel* Label21;
    TEdit* Edit1;
    TImageList ImageList1{zelp::kCellSize, zelp::kFrames* zelp::kCellSize};
    TTimer* Timer1;

    // Handlers.
    void FormCreate(QObject* sender);
    void Label7Click(QObject* sender);
    void Label8Click(QObject* sender);
    void Label9Click(QObject* sender);
    void Label18Click(QObject* sender);
    void FeldXClick(QObject* sender);
    void Timer1Timer(QObject* sender);
    void FeldXMouseEnter(QObject* sender);
    void FeldXMouseLeave(QObject* sender);
    void Label7MouseEnter(QObject* sender);
    void Label7MouseLeave(QObject* sender);
    void Label8MouseEnter(QObject* sender);
    void Label8MouseLeave(QObject* sender);
    void Label9MouseEnter(QObject* sender);
    void Label9MouseLeave(QObject* sender);

    // Routines.
    void LoadImages();
    TImage* ObjectToImg(QObject* sender) const;
    void FeldSwitch(int n);
    void MakeLevel(int count);
    void CheckForEnd();

private:
    void createControls();
    // Loads a button picture and names the button after the word it carries.
    void loadButton(TImage* face, TLabel* target, int picture);
};

// The window while it exists: set by its constructor, cleared by its destructor.
extern TForm1* Form1;
extern zelp::Board FeldState;
// The generator the shuffle draws from, seeded from the time of day when the window is created.
extern zelp::SeededRandom Random;
