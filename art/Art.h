// The pictures, icon and fonts the program carries inside itself, found by number or role.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

namespace art {

// Picture n (one of zelp::kPictureNumbers) drawn at scale device pixels per pixel (one of
// zelp::kPictureScales): an opaque Format_RGB32 image scale times its natural size, made once and
// shared by every call; a null image for any other number or scale. At scale 1 the image reads
// its pixels where they lie in the program's read-only data; a finer one is unpacked on the
// first call.
QImage Picture(int number, int scale = 1);

// The file the program carries for picture n at a scale: a 32-bit BMP with its rows from the top
// down; empty for any other number or scale.
QByteArray PictureFile(int number, int scale = 1);

// The program's icon, an orange digit 5, at every size it ships.
QIcon Icon();

// Makes the carried fonts known to Qt; call once, after the application object exists and
// before any text is laid out. Safe to call again.
void RegisterFonts();

// The carried stand-in for "Trebuchet MS" (regular and true italic).
QString TrebuchetFamily();

// The carried stand-in for "Microsoft Sans Serif" and "MS Sans Serif" (regular and bold).
QString SansFamily();

// The faces at a pixel size, as the window sets its texts. The sans is fully hinted and drawn at
// the proportions of its condensed cut: it stands in for screen fonts drawn to the pixel, and at
// 11 px anything softer reads grey, while at this width its hinting sets the letters of a word
// one pixel apart and the texts fit the boxes laid out for the narrow originals.
QFont TrebuchetFont(int pixels, bool italic);
QFont SansFont(int pixels, bool bold);

} // namespace art
