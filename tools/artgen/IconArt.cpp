// Draws the icon from the digit's outline for each size it ships in, as pixels or as SVG.
#include "IconArt.h"

#include <QByteArrayList>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

namespace artgen {

namespace {

// What both the picture and the SVG are drawn from: the digit's outline in font units, where it
// goes on the square, the outline pen's width in font units, and the fill's colour stops.
struct IconDrawing {
    QPainterPath digit;
    QTransform place;
    double penWidth;
    QLinearGradient fill;
};

const QColor kOutline(0x3A, 0x14, 0x00);

IconDrawing iconDrawing(int size, const QFont& font) {
    IconDrawing d;
    d.digit.addText(0, 0, font, QStringLiteral("5"));
    const QRectF bounds = d.digit.boundingRect();
    const double outline = std::max(1.25, size / 12.0);
    const double fit = (size - 2 * outline - 0.5) / std::max(bounds.width(), bounds.height());
    d.place.translate(size / 2.0, size / 2.0);
    d.place.scale(fit, fit);
    d.place.translate(-bounds.center().x(), -bounds.center().y());
    d.penWidth = 2 * outline / fit;
    d.fill = QLinearGradient(0, bounds.top(), 0, bounds.bottom());
    d.fill.setColorAt(0.0, QColor(0xFF, 0xC0, 0x5A));
    d.fill.setColorAt(0.45, QColor(0xFF, 0x7A, 0x1E));
    d.fill.setColorAt(1.0, QColor(0xD6, 0x44, 0x06));
    return d;
}

// Numbers as the shortest text that reads back as the same double, so nothing is rounded.
QByteArray number(double value) {
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Qt strokes a subpath that ends where it began as closed, with a join there; SVG does so only
// for a subpath closed by Z.
QByteArray svgPath(const QPainterPath& path) {
    QByteArray d;
    QPointF start;
    QPointF last;
    const auto closeIfBack = [&] {
        if (!d.isEmpty() && last == start) {
            d += " Z";
        }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfBack();
            d += (d.isEmpty() ? "M" : " M");
            start = e;
            break;
        case QPainterPath::LineToElement:
            d += " L";
            break;
        case QPainterPath::CurveToElement:
            d += " C";
            break;
        case QPainterPath::CurveToDataElement:
            d += ' ';
            break;
        }
        d += number(e.x) + ' ' + number(e.y);
        last = e;
    }
    closeIfBack();
    return d;
}

} // namespace

QImage iconImage(int size, const QFont& font) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const IconDrawing d = iconDrawing(size, font);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(d.place);
    QPen pen(kOutline, d.penWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(d.digit, pen);
    p.fillPath(d.digit, d.fill);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray iconSvg(int size, const QFont& font) {
    const IconDrawing d = iconDrawing(size, font);
    const QByteArray path = svgPath(d.digit);
    const QTransform& t = d.place;
    const auto attr = [](const char* name, const QByteArray& value) {
        return ' ' + QByteArray(name) + "=\"" + value + '"';
    };
    const auto join = [](std::initializer_list<double> values) {
        QByteArrayList parts;
        for (double v : values) {
            parts.append(number(v));
        }
        return parts.join(' ');
    };

    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    svg += attr("width", QByteArray::number(size));
    svg += attr("height", QByteArray::number(size));
    svg += attr("viewBox", join({0, 0, double(size), double(size)}));
    svg += ">\n<defs><linearGradient id=\"fill\" gradientUnits=\"userSpaceOnUse\"";
    svg += attr("x1", number(d.fill.start().x()));
    svg += attr("y1", number(d.fill.start().y()));
    svg += attr("x2", number(d.fill.finalStop().x()));
    svg += attr("y2", number(d.fill.finalStop().y()));
    svg += '>';
    for (const auto& [offset, colour] : d.fill.stops()) {
        svg += "<stop" + attr("offset", number(offset));
        svg += attr("stop-color", colour.name().toLatin1()) + "/>";
    }
    svg += "</linearGradient></defs>\n<g";
    const QByteArray matrix = join({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()});
    svg += attr("transform", "matrix(" + matrix + ')');
    svg += ">\n<path fill=\"none\"" + attr("stroke", kOutline.name().toLatin1());
    svg += attr("stroke-width", number(d.penWidth));
    svg += " stroke-linejoin=\"round\"" + attr("d", path) + "/>\n";
    const bool winding = d.digit.fillRule() == Qt::WindingFill;
    svg += "<path fill=\"url(#fill)\"" + attr("fill-rule", winding ? "nonzero" : "evenodd");
    svg += attr("d", path) + "/>\n</g>\n</svg>\n";
    return svg;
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
