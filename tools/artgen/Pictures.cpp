// Draws the board, panel, buttons and tile strips.

// Edges are shaded from distance fields rather than with QPainter so that a pixel outside a
// keyed shape is never a blend.
#include "Pictures.h"

#include "RoundedRect.h"

#include "Layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace artgen {

namespace {

struct Rgb {
    double r;
    double g;
    double b;
};

constexpr Rgb hex(unsigned v) {
    return {double((v >> 16) & 0xFF), double((v >> 8) & 0xFF), double(v & 0xFF)};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb fromQRgb(QRgb c) {
    return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))};
}

QRgb toQRgb(Rgb c) {
    const auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

double ramp(double v, double from, double to) {
    return std::clamp((v - from) / (to - from), 0.0, 1.0);
}

constexpr Rgb keyBlack = hex(0x000000);
constexpr Rgb border = hex(zelp::kBorderColour);
constexpr Rgb panelBlue = hex(0x120094);
constexpr Rgb boardCentre = hex(0x573FFF);
constexpr QRgb fuchsia = zelp::kColourKey;
constexpr QRgb hiddenTile = 0xFFFF0080;

constexpr double panelRadius = 10;

// The keyed shapes: a pixel whose centre lies outside is the key colour exactly; inside, the
// 1-px border antialiases only towards the fill.
QImage keyedRoundedBox(int w, int h, int boxH, auto fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(toQRgb(keyBlack));
    const RoundedRect outer(0, 0, w, boxH, panelRadius);
    const RoundedRect inner = outer.grown(-1);
    for (int y = 0; y < boxH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (outer.distance(x, y) <= 0) {
                line[x] = toQRgb(mix(border, fill(x, y), inner.coverage(x, y)));
            }
        }
    }
    return image;
}

// Coverage of a glyph mask, 0..1, zero outside the image.
double maskAt(const QImage& mask, int x, int y) {
    if (x < 0 || y < 0 || x >= mask.width() || y >= mask.height()) {
        return 0;
    }
    return qAlpha(mask.pixel(x, y)) / 255.0;
}

// The word as antialiased greyscale masks, one per letter, laid out as the whole word is: its
// cap height centred in the frame and its ink centred across, so words with and without
// descenders sit on the same line.
struct WordMasks {
    QImage word;
    std::vector<QImage> letters;
};

WordMasks wordMasks(const QString& word, const QFont& face, int w, int h) {
    // A pixel more between the letters leaves room for the hover frame's contour on both sides
    // of most gaps with the face still showing between.
    QFont font = face;
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    const QFontMetricsF metrics(font);
    const double capHeight = metrics.capHeight();
    const QRectF ink = metrics.tightBoundingRect(word);
    const double x = std::round((w - ink.width()) / 2 - ink.left());
    const double baseline = std::round((h + capHeight) / 2);
    const auto blank = [w, h] {
        QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        return mask;
    };
    WordMasks masks{blank(), {}};
    for (qsizetype i = 0; i < word.size(); ++i) {
        QImage letter = blank();
        QPainter p(&letter);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QPointF(x + metrics.horizontalAdvance(word.left(i)), baseline), word.mid(i, 1));
        p.end();
        QPainter all(&masks.word);
        all.drawImage(0, 0, letter);
        masks.letters.push_back(std::move(letter));
    }
    return masks;
}

// The hover frame's white contour around one letter at a pixel, 0..1: the letter's ink spread by
// one pixel, diagonals a little weaker. Where another letter's ink is as close as two pixels
// across, and at most a row above or below, the gap is too narrow for two contours and the face
// between; there the face shows. A tail reaching under its neighbour two rows down keeps its own.
double contourAt(const WordMasks& masks, size_t letter, int x, int y) {
    for (size_t other = 0; other < masks.letters.size(); ++other) {
        if (other == letter)
            continue;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (maskAt(masks.letters[other], x + dx, y + dy) > 0.25)
                    return 0;
            }
        }
    }
    double contour = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const double weight = (dx != 0 && dy != 0) ? 0.75 : 1.0;
            contour = std::max(contour, weight * maskAt(masks.letters[letter], x + dx, y + dy));
        }
    }
    return contour;
}

struct ButtonLook {
    Rgb glossTop;
    Rgb glossBottom;
    Rgb body;
    Rgb deep;
    Rgb rim;
    Rgb sheen;
};

constexpr ButtonLook blueLook{hex(0x7AA0FC), hex(0x3D6DF5), hex(0x1047EE),
                              hex(0x0B36C4), hex(0x08259A), hex(0xB4C9FF)};
constexpr ButtonLook orangeLook{hex(0xFFB585), hex(0xF9803F), hex(0xED500D),
                                hex(0xC74106), hex(0x8A2A03), hex(0xFFD7BC)};

constexpr int buttonW = zelp::kButtonWidth;
constexpr int buttonH = zelp::kButtonHeight;

// The face colour at a pixel: a light gloss over the upper half, the key blue or orange below
// it deepening downwards, a thin sheen under the top edge and a darker rim.
Rgb buttonFace(const ButtonLook& look, const RoundedRect& face, int x, int y) {
    const int half = buttonH / 2;
    Rgb c = y < half ? mix(look.glossTop, look.glossBottom, y / double(half - 1))
                     : mix(look.body, look.deep, (y - half) / double(buttonH - half - 1));
    if (y == 1) {
        c = mix(c, look.sheen, 0.55);
    }
    return mix(look.rim, c, face.grown(-1).coverage(x, y));
}

void drawButtonFrame(QImage& image, int top, const ButtonLook& look, const WordMasks& masks,
                     bool hover) {
    const QImage& mask = masks.word;
    const RoundedRect face(0, 0, buttonW, buttonH, 3);
    constexpr Rgb white = hex(0xFFFFFF);
    constexpr Rgb black = hex(0x000000);
    constexpr Rgb shadow = hex(0x041A66);
    for (int y = 0; y < buttonH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(top + y));
        for (int x = 0; x < buttonW; ++x) {
            Rgb c = buttonFace(look, face, x, y);
            const double ink = maskAt(mask, x, y);
            if (hover) {
                double contour = 0;
                for (size_t letter = 0; letter < masks.letters.size(); ++letter)
                    contour = std::max(contour, contourAt(masks, letter, x, y));
                c = mix(mix(c, white, contour), black, ink);
            } else {
                c = mix(mix(c, shadow, 0.55 * maskAt(mask, x, y - 1)), white, ink);
            }
            line[x] = toQRgb(mix(panelBlue, c, face.coverage(x, y)));
        }
    }
}

struct CellLook {
    Rgb bodyTop;
    Rgb bodyBottom;
    Rgb lensTop;
    Rgb lensBottom;
    Rgb outline;
};

constexpr CellLook goldLook{hex(0xEEB817), hex(0xCD9A00), hex(0xFFE79E), hex(0xFBEDC4),
                            hex(0xFFFBF0)};
constexpr CellLook greenLook{hex(0x1AD600), hex(0x16B100), hex(0x9CF58F), hex(0xC5F5BE),
                             hex(0xF0FDEE)};

constexpr int tileSize = zelp::kCellSize;
constexpr int squareInset = zelp::kTargetInset;
constexpr int squareSize = zelp::kTargetWidth;
constexpr int lensTop = 4;
constexpr int lensBottom = 16;

// Share of a pixel inside the lens: an ellipse hanging from the square's top edge, as wide as
// the square there and closing to a rounded point at the bottom of the upper third. Sampled
// on a fixed 4 x 4 grid, so it is exact to the bit on every run.
double lensCoverage(int x, int y) {
    constexpr double cx = tileSize / 2.0;
    constexpr double cy = lensTop;
    constexpr double rx = squareSize / 2.0;
    constexpr double ry = lensBottom + 1 - lensTop - 0.5;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const double dx = (x + (sx + 0.5) / 4 - cx) / rx;
            const double dy = (y + (sy + 0.5) / 4 - cy) / ry;
            inside += (dx * dx + dy * dy <= 1) ? 1 : 0;
        }
    }
    return inside / 16.0;
}

Rgb cellColour(const CellLook& look, int x, int y) {
    const Rgb body = mix(look.bodyTop, look.bodyBottom, (y - squareInset) / double(squareSize - 1));
    if (y > lensBottom) {
        return body;
    }
    const Rgb lens =
        mix(look.lensTop, look.lensBottom, (y - lensTop) / double(lensBottom - lensTop));
    return mix(body, lens, lensCoverage(x, y));
}

// The hover glow: lavender right outside the square, darkening outwards and fading into the
// background by the edge of the 4-px margin.
Rgb glowOver(Rgb background, double distance) {
    static constexpr std::array<Rgb, 4> stops{hex(0xC3BEE4), hex(0xA29BD5), hex(0x756AC0),
                                              hex(0x3F30A8)};
    const double at = std::clamp(distance - 0.5, 0.0, 3.0);
    const int i = std::min(int(at), 2);
    const Rgb glow = mix(stops[i], stops[i + 1], at - i);
    const double strength = 1.0 - 0.45 * ramp(distance, 2.5, 3.5) - 0.55 * ramp(distance, 3.5, 4.5);
    return mix(background, glow, strength);
}

void drawTile(QImage& strip, int t, const CellLook& look, const QImage& board) {
    const int left = tileSize * t;
    // The tile's margin is the board behind its field, found where the field lies on the board.
    const zelp::Box field = zelp::CellBox(t + 1);
    const int boardX = field.x - zelp::kBoardBox.x;
    const int boardY = field.y - zelp::kBoardBox.y;
    const RoundedRect square(squareInset, squareInset, squareSize, squareSize, 3);
    const RoundedRect inside = square.grown(-1);
    for (int y = 0; y < tileSize; ++y) {
        auto* normal = reinterpret_cast<QRgb*>(strip.scanLine(y)) + left;
        auto* hover = reinterpret_cast<QRgb*>(strip.scanLine(tileSize + y)) + left;
        auto* hidden = reinterpret_cast<QRgb*>(strip.scanLine(2 * tileSize + y)) + left;
        for (int x = 0; x < tileSize; ++x) {
            const Rgb background = fromQRgb(board.pixel(boardX + x, boardY + y));
            const double cover = square.coverage(x, y);
            const Rgb cell = cellColour(look, x, y);
            normal[x] = toQRgb(mix(background, cell, cover));
            const Rgb outlined = mix(look.outline, cell, inside.coverage(x, y));
            hover[x] = toQRgb(mix(glowOver(background, square.distance(x, y)), outlined, cover));
            hidden[x] = hiddenTile;
        }
    }
}

} // namespace

QImage boardBackground() {
    constexpr double centre = 128;
    constexpr double reach = 128;
    return keyedRoundedBox(zelp::kBoardBox.w, zelp::kBoardBox.h, zelp::kBoardBox.h,
                           [](int x, int y) {
                               // Linear in the distance; the innermost pixel ring keeps the exact
                               // centre colour.
                               const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
                               return mix(boardCentre, panelBlue, ramp(d, 1.0, reach));
                           });
}

QImage sidePanel() {
    // The picture reaches 8 rows below the panel's box, black like the rest of its outside.
    return keyedRoundedBox(zelp::kPanelBox.w, zelp::kPanelBox.h + 8, zelp::kPanelBox.h,
                           [](int, int) { return panelBlue; });
}

QImage button(const QString& word, const QFont& font) {
    QImage image(buttonW, zelp::kFrames * buttonH, QImage::Format_RGB32);
    image.fill(fuchsia);
    const WordMasks masks = wordMasks(word, font, buttonW, buttonH);
    drawButtonFrame(image, 0, blueLook, masks, false);
    drawButtonFrame(image, buttonH, orangeLook, masks, true);
    return image;
}

QImage tileStrip(CellColour colour, const QImage& board) {
    QImage strip(zelp::kFields * tileSize, zelp::kFrames * tileSize, QImage::Format_RGB32);
    const CellLook& look = colour == CellColour::Gold ? goldLook : greenLook;
    for (int t = 0; t < zelp::kFields; ++t) {
        drawTile(strip, t, look, board);
    }
    return strip;
}

std::vector<NumberedPicture> allPictures(const QFont& wordFont) {
    const QImage board = boardBackground();
    std::vector<NumberedPicture> pictures;
    for (int number : zelp::kPictureNumbers) {
        QImage image;
        switch (number) {
        case zelp::kBoardPicture:
            image = board;
            break;
        case zelp::kPanelPicture:
            image = sidePanel();
            break;
        case zelp::kGoldStripPicture:
            image = tileStrip(CellColour::Gold, board);
            break;
        case zelp::kGreenStripPicture:
            image = tileStrip(CellColour::Green, board);
            break;
        default: {
            const std::string_view word = zelp::ButtonWord(number);
            image = button(QString::fromUtf8(word.data(), qsizetype(word.size())), wordFont);
        }
        }
        pictures.push_back({number, image});
    }
    return pictures;
}

} // namespace artgen
