// The game window TForm1.
#include "Unit1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() { resize(360, 256); }
