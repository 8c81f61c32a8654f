// Windows .ico files holding several sizes and colour depths of one icon.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace artgen {

// One icon file with an entry per image, in the given order. An Indexed8 image is stored in
// 256 colours, its transparent colour-table entries going to the AND mask; any other image in
// 32-bit colour with alpha.
QByteArray encodeIco(const QList<QImage>& images);

} // namespace artgen
