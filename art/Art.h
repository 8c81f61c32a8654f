// The pictures, icon and fonts the program carries inside itself, found by number or role.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace art {

// Picture n (1, 2, 11..15, 21 or 22) at its natural size, as an opaque Format_RGB32 image that
// is decoded once and shared by every call; a null image for any other number.
QImage Picture(int number);

// The program's icon, an orange digit 5, at every size it ships.
QIcon Icon();

// Makes the carried fonts known to Qt; call once, after the application object exists and
// before any text is laid out. Safe to call again.
void RegisterFonts();

// The carried stand-in for "Trebuchet MS" (regular and true italic).
QString TrebuchetFamily();

// The carried stand-in for "Microsoft Sans Serif" and "MS Sans Serif" (regular and bold).
QString SansFamily();

} // namespace art
