// Lays the artwork out in rows: caption, natural size, four times enlarged.
#include "ContactSheet.h"

#include <QPainter>

#include <algorithm>

namespace artgen {

namespace {

constexpr int gap = 16;
constexpr int captionHeight = 18;
constexpr int zoom = 4;

} // namespace

QImage contactSheet(const QList<SheetEntry>& entries) {
    int width = 0;
    int height = gap;
    for (const SheetEntry& e : entries) {
        width = std::max(width, gap + e.image.width() + gap + zoom * e.image.width() + gap);
        height += captionHeight + zoom * e.image.height() + gap;
    }

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(0x8C, 0x8C, 0x8C));
    QPainter p(&sheet);
    p.setPen(Qt::black);
    int y = gap;
    for (const SheetEntry& e : entries) {
        p.drawText(QRect(gap, y, width - 2 * gap, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   e.caption);
        y += captionHeight;
        p.drawImage(gap, y, e.image);
        const QImage large =
            e.image.scaled(e.image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        p.drawImage(gap + e.image.width() + gap, y, large);
        y += large.height() + gap;
    }
    return sheet;
}

} // namespace artgen
