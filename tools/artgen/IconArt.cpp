// Draws the icon from the digit's outline, so it scales cleanly to each size it ships in.
#include "IconArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <vector>

namespace artgen {

QImage iconImage(int size, const QFont& font) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainterPath digit;
    digit.addText(0, 0, font, QStringLiteral("5"));
    const QRectF bounds = digit.boundingRect();
    const double outline = std::max(1.25, size / 12.0);
    const double fit = (size - 2 * outline - 0.5) / std::max(bounds.width(), bounds.height());

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(size / 2.0, size / 2.0);
    p.scale(fit, fit);
    p.translate(-bounds.center());

    QPen pen(QColor(0x3A, 0x14, 0x00), 2 * outline / fit);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(digit, pen);

    QLinearGradient fill(0, bounds.top(), 0, bounds.bottom());
    fill.setColorAt(0.0, QColor(0xFF, 0xC0, 0x5A));
    fill.setColorAt(0.45, QColor(0xFF, 0x7A, 0x1E));
    fill.setColorAt(1.0, QColor(0xD6, 0x44, 0x06));
    p.fillPath(digit, fill);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage toIndexed256(const QImage& icon) {
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> uses;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            if (qAlpha(c) >= 128) {
                ++uses[qRgb(qRed(c), qGreen(c), qBlue(c))];
            }
        }
    }
    std::vector<std::pair<QRgb, int>> ranked(uses.begin(), uses.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });

    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    for (const auto& [colour, count] : ranked) {
        if (table.size() == 256) {
            break;
        }
        table.append(colour);
    }
    while (table.size() < 256) {
        table.append(qRgb(0, 0, 0));
    }

    const auto nearest = [&table](QRgb c) {
        int best = 1;
        int bestDistance = INT_MAX;
        for (int i = 1; i < table.size(); ++i) {
            const int dr = qRed(c) - qRed(table[i]);
            const int dg = qGreen(c) - qGreen(table[i]);
            const int db = qBlue(c) - qBlue(table[i]);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    };

    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        uchar* line = indexed.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            line[x] = uchar(qAlpha(c) >= 128 ? nearest(qRgb(qRed(c), qGreen(c), qBlue(c))) : 0);
        }
    }
    return indexed;
}

} // namespace artgen
