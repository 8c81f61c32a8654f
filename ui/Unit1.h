// The game window TForm1 with its controls and handlers, and the board it plays on.
#pragma once

#include <QWidget>

class TForm1 : public QWidget {
public:
    TForm1();
};

extern TForm1* Form1;
