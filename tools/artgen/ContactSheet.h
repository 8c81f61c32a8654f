// One overview image of all the artwork, for looking at it while working on it.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace artgen {

struct SheetEntry {
    QString caption;
    QImage image;
};

// Every entry at 1x and, beside it, at 4x with hard pixel edges, on a neutral grey.
QImage contactSheet(const QList<SheetEntry>& entries);

} // namespace artgen
