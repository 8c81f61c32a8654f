// Draws the board, panel, buttons and tile strips at one device pixel per pixel or finer.

// Edges are shaded from distance fields rather than with QPainter so that a pixel outside a
// keyed shape is never a blend. A finer picture is drawn from the same shapes, with each edge
// shaded over one of its own pixels; what is key colour is decided per picture pixel, so the
// key covers whole blocks of device pixels, exactly where the picture at scale 1 has it.
#include "Pictures.h"

#include "RoundedRect.h"

#include "Layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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

// A blend along a gradient that ends at a and b, never beyond them.
Rgb shade(Rgb a, Rgb b, double t) {
    return mix(a, b, std::clamp(t, 0.0, 1.0));
}

// Device pixel i of a picture drawn at scale device pixels per pixel lies in picture pixel
// i / scale; its centre, counted in picture pixels as pixel indices are, is at centre(i, scale).
// At scale 1 that is i itself.
double centre(int i, int scale) {
    return (i + 0.5) / scale - 0.5;
}

constexpr Rgb keyBlack = hex(0x000000);
constexpr Rgb border = hex(zelp::kBorderColour);
constexpr Rgb panelBlue = hex(0x120094);
constexpr Rgb boardCentre = hex(0x573FFF);
constexpr QRgb fuchsia = zelp::kColourKey;
constexpr QRgb hiddenTile = 0xFFFF0080;

constexpr double panelRadius = 10;

// The keyed shapes: a pixel whose centre lies outside is the key colour exactly; inside, the
// 1-px border antialiases only towards the fill. fill takes the centre of a device pixel in
// picture pixels.
QImage keyedRoundedBox(int w, int h, int boxH, int scale, auto fill) {
    QImage image(w * scale, h * scale, QImage::Format_RGB32);
    image.fill(toQRgb(keyBlack));
    const RoundedRect outer(0, 0, w, boxH, panelRadius);
    const RoundedRect inner = outer.grown(-1);
    for (int y = 0; y < boxH * scale; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w * scale; ++x) {
            if (outer.distance(x / scale, y / scale) <= 0) {
                line[x] = toQRgb(mix(border, fill(centre(x, scale), centre(y, scale)),
                                     inner.coverage(x, y, scale)));
            }
        }
    }
    return image;
}

// A glyph's coverage per device pixel, 0..1, zero outside.
class Mask {
public:
    explicit Mask(const QImage& image)
        : width_(image.width()), height_(image.height()),
          values_(static_cast<size_t>(width_ * height_)) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x)
                values_[index(x, y)] = qAlpha(image.pixel(x, y)) / 255.0;
        }
    }

    double at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return 0;
        return values_[index(x, y)];
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y * width_ + x); }

    int width_;
    int height_;
    std::vector<double> values_;
};

// The word as antialiased greyscale masks, one per letter, laid out as the whole word is: its
// cap height centred in the frame and its ink centred across, so words with and without
// descenders sit on the same line. A finer picture sets the letters in the face at its own
// pixel size, each where it stands in the word at scale 1.
struct WordMasks {
    Mask word;
    std::vector<Mask> letters;
    int scale;
};

// The hover frame's contour reaches this far beyond the letters, in pixels of the picture.
constexpr int contourReach = 1;
// What a word and its contour leave free of the face on either side, at the least.
constexpr int wordMargin = 8;

WordMasks wordMasks(const QString& word, const QFont& face, int w, int h, int scale) {
    // A narrowed face is set at its full width and narrowed by the painter: Qt's own narrowing
    // draws other pixels with Qt 6.8 than with 6.4, and the pictures must be the same whichever
    // built them.
    const double narrow = face.stretch() > 0 ? face.stretch() / 100.0 : 1.0;
    QFont plain = face;
    plain.setStretch(QFont::Unstretched);
    const QFontMetricsF metrics(plain);
    const double capHeight = metrics.capHeight();
    const QRectF full = metrics.tightBoundingRect(word);
    const double inkLeft = full.left() * narrow;
    // A pixel more between the letters leaves room for the hover frame's contour on both sides
    // of most gaps with the face still showing between; a word too long for that and its margins
    // keeps its letters at the face's own spacing.
    const auto inkWidthWith = [&](double gap) {
        return full.width() * narrow + gap * static_cast<double>(word.size() - 1);
    };
    const double letterGap =
        std::ceil(inkWidthWith(1)) + 2 * contourReach <= w - 2 * wordMargin ? 1 : 0;
    const double inkWidth = inkWidthWith(letterGap);
    const auto advance = [&](qsizetype letters) {
        return metrics.horizontalAdvance(word.left(letters)) * narrow +
               letterGap * static_cast<double>(letters);
    };
    const double x = std::round((w - inkWidth) / 2 - inkLeft);
    const double baseline = std::round((h + capHeight) / 2);
    QFont drawn = plain;
    drawn.setPixelSize(face.pixelSize() * scale);
    const auto blank = [w, h, scale] {
        QImage mask(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        return mask;
    };
    QImage all = blank();
    std::vector<Mask> letters;
    for (qsizetype i = 0; i < word.size(); ++i) {
        QImage letter = blank();
        QPainter p(&letter);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(drawn);
        p.setPen(Qt::white);
        p.scale(narrow, 1);
        const QPointF at(x + advance(i), baseline);
        p.drawText(QPointF(at.x() * scale / narrow, at.y() * scale), word.mid(i, 1));
        p.end();
        QPainter whole(&all);
        whole.drawImage(0, 0, letter);
        letters.emplace_back(letter);
    }
    return {Mask(all), std::move(letters), scale};
}

// For each letter, where another letter's ink (more than a quarter) lies within across device
// pixels to either side and down device pixels above or below.
std::vector<std::vector<bool>> crowding(const WordMasks& masks, int across, int down) {
    const int w = masks.word.width(), h = masks.word.height();
    const auto index = [w](int x, int y) { return static_cast<size_t>(y * w + x); };
    // near[l]: letter l's ink spread so; count: how many letters' spread ink is there.
    std::vector<std::vector<bool>> near;
    std::vector<int> count(static_cast<size_t>(w * h));
    for (const Mask& letter : masks.letters) {
        std::vector<bool> spread(count.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (letter.at(x, y) <= 0.25)
                    continue;
                for (int sy = std::max(0, y - down); sy <= std::min(h - 1, y + down); ++sy) {
                    for (int sx = std::max(0, x - across); sx <= std::min(w - 1, x + across); ++sx)
                        spread[index(sx, sy)] = true;
                }
            }
        }
        for (size_t i = 0; i < count.size(); ++i)
            count[i] += spread[i] ? 1 : 0;
        near.push_back(std::move(spread));
    }
    std::vector<std::vector<bool>> crowded;
    for (const std::vector<bool>& own : near) {
        std::vector<bool> others(count.size());
        for (size_t i = 0; i < count.size(); ++i)
            others[i] = count[i] - (own[i] ? 1 : 0) > 0;
        crowded.push_back(std::move(others));
    }
    return crowded;
}

// The hover frame's white contour around the letters at a device pixel, 0..1: each letter's ink
// spread by one pixel, diagonals a little weaker. Where another letter's ink is as close as two
// pixels across, and at most a row above or below, the gap is too narrow for two contours and the
// face between; there the face shows. A tail reaching under its neighbour two rows down keeps its
// own.
class Contour {
public:
    explicit Contour(const WordMasks& masks)
        : masks_(masks), crowded_(crowding(masks, 2 * masks.scale, masks.scale)) {}

    double at(int x, int y) const {
        const int reach = masks_.scale;
        const size_t here = static_cast<size_t>(y * masks_.word.width() + x);
        double contour = 0;
        for (size_t letter = 0; letter < masks_.letters.size(); ++letter) {
            if (crowded_[letter][here])
                continue;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const double weight = dx * dx + dy * dy <= reach * reach ? 1.0 : 0.75;
                    contour = std::max(contour, weight * masks_.letters[letter].at(x + dx, y + dy));
                }
            }
        }
        return contour;
    }

private:
    const WordMasks& masks_;
    std::vector<std::vector<bool>> crowded_;
};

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

// The face colour at a device pixel: a light gloss over the upper half, the key blue or orange
// below it deepening downwards, a thin sheen under the top edge and a darker rim.
Rgb buttonFace(const ButtonLook& look, const RoundedRect& face, int x, int y, int scale) {
    const int half = buttonH / 2;
    const int row = y / scale;
    const double at = centre(y, scale);
    Rgb c = row < half ? shade(look.glossTop, look.glossBottom, at / double(half - 1))
                       : shade(look.body, look.deep, (at - half) / double(buttonH - half - 1));
    if (row == 1) {
        c = mix(c, look.sheen, 0.55);
    }
    return mix(look.rim, c, face.grown(-1).coverage(x, y, scale));
}

void drawButtonFrame(QImage& image, int top, const ButtonLook& look, const WordMasks& masks,
                     bool hover) {
    const int scale = masks.scale;
    const Mask& mask = masks.word;
    const RoundedRect face(0, 0, buttonW, buttonH, 3);
    constexpr Rgb white = hex(0xFFFFFF);
    constexpr Rgb black = hex(0x000000);
    constexpr Rgb shadow = hex(0x041A66);
    const std::optional<Contour> contour = hover ? std::optional<Contour>(masks) : std::nullopt;
    for (int y = 0; y < buttonH * scale; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(top * scale + y));
        for (int x = 0; x < buttonW * scale; ++x) {
            Rgb c = buttonFace(look, face, x, y, scale);
            const double ink = mask.at(x, y);
            if (contour) {
                c = mix(mix(c, white, contour->at(x, y)), black, ink);
            } else {
                c = mix(mix(c, shadow, 0.55 * mask.at(x, y - scale)), white, ink);
            }
            line[x] = toQRgb(mix(panelBlue, c, face.coverage(x, y, scale)));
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

// Share of a device pixel inside the lens: an ellipse hanging from the square's top edge, as
// wide as the square there and closing to a rounded point at the bottom of the upper third.
// Sampled on a fixed 4 x 4 grid, so it is exact to the bit on every run.
double lensCoverage(int x, int y, int scale) {
    constexpr double cx = tileSize / 2.0;
    constexpr double cy = lensTop;
    constexpr double rx = squareSize / 2.0;
    constexpr double ry = lensBottom + 1 - lensTop - 0.5;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const double dx = ((x + (sx + 0.5) / 4) / scale - cx) / rx;
            const double dy = ((y + (sy + 0.5) / 4) / scale - cy) / ry;
            inside += (dx * dx + dy * dy <= 1) ? 1 : 0;
        }
    }
    return inside / 16.0;
}

Rgb cellColour(const CellLook& look, int x, int y, int scale) {
    const double at = centre(y, scale);
    const Rgb body =
        shade(look.bodyTop, look.bodyBottom, (at - squareInset) / double(squareSize - 1));
    if (y / scale > lensBottom) {
        return body;
    }
    const Rgb lens =
        shade(look.lensTop, look.lensBottom, (at - lensTop) / double(lensBottom - lensTop));
    return mix(body, lens, lensCoverage(x, y, scale));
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

void drawTile(QImage& strip, int t, const CellLook& look, const QImage& board, int scale) {
    const int size = tileSize * scale;
    const int left = size * t;
    // The tile's margin is the board behind its field, found where the field lies on the board.
    const zelp::Box field = zelp::CellBox(t + 1);
    const int boardX = (field.x - zelp::kBoardBox.x) * scale;
    const int boardY = (field.y - zelp::kBoardBox.y) * scale;
    const RoundedRect square(squareInset, squareInset, squareSize, squareSize, 3);
    const RoundedRect inside = square.grown(-1);
    for (int y = 0; y < size; ++y) {
        auto* normal = reinterpret_cast<QRgb*>(strip.scanLine(y)) + left;
        auto* hover = reinterpret_cast<QRgb*>(strip.scanLine(size + y)) + left;
        auto* hidden = reinterpret_cast<QRgb*>(strip.scanLine(2 * size + y)) + left;
        for (int x = 0; x < size; ++x) {
            const Rgb background = fromQRgb(board.pixel(boardX + x, boardY + y));
            const double cover = square.coverage(x, y, scale);
            const Rgb cell = cellColour(look, x, y, scale);
            normal[x] = toQRgb(mix(background, cell, cover));
            const Rgb outlined = mix(look.outline, cell, inside.coverage(x, y, scale));
            const double distance = square.distanceAt((x + 0.5) / scale, (y + 0.5) / scale);
            hover[x] = toQRgb(mix(glowOver(background, distance), outlined, cover));
            hidden[x] = hiddenTile;
        }
    }
}

} // namespace

QImage boardBackground(int scale) {
    constexpr double middle = 128;
    constexpr double reach = 128;
    return keyedRoundedBox(zelp::kBoardBox.w, zelp::kBoardBox.h, zelp::kBoardBox.h, scale,
                           [](double x, double y) {
                               // Linear in the distance; the innermost pixel ring keeps the exact
                               // centre colour.
                               const double d = std::hypot(x + 0.5 - middle, y + 0.5 - middle);
                               return mix(boardCentre, panelBlue, ramp(d, 1.0, reach));
                           });
}

QImage sidePanel(int scale) {
    // The picture reaches 8 rows below the panel's box, black like the rest of its outside.
    return keyedRoundedBox(zelp::kPanelBox.w, zelp::kPanelBox.h + 8, zelp::kPanelBox.h, scale,
                           [](double, double) { return panelBlue; });
}

QImage button(const QString& word, const QFont& font, int scale) {
    QImage image(buttonW * scale, zelp::kFrames * buttonH * scale, QImage::Format_RGB32);
    image.fill(fuchsia);
    const WordMasks masks = wordMasks(word, font, buttonW, buttonH, scale);
    drawButtonFrame(image, 0, blueLook, masks, false);
    drawButtonFrame(image, buttonH, orangeLook, masks, true);
    return image;
}

QImage tileStrip(CellColour colour, const QImage& board, int scale) {
    QImage strip(zelp::kFields * tileSize * scale, zelp::kFrames * tileSize * scale,
                 QImage::Format_RGB32);
    const CellLook& look = colour == CellColour::Gold ? goldLook : greenLook;
    for (int t = 0; t < zelp::kFields; ++t) {
        drawTile(strip, t, look, board, scale);
    }
    return strip;
}

std::vector<NumberedPicture> allPictures(const QFont& wordFont, int scale) {
    const QImage board = boardBackground(scale);
    std::vector<NumberedPicture> pictures;
    for (int number : zelp::kPictureNumbers) {
        QImage image;
        switch (number) {
        case zelp::kBoardPicture:
            image = board;
            break;
        case zelp::kPanelPicture:
            image = sidePanel(scale);
            break;
        case zelp::kGoldStripPicture:
            image = tileStrip(CellColour::Gold, board, scale);
            break;
        case zelp::kGreenStripPicture:
            image = tileStrip(CellColour::Green, board, scale);
            break;
        default: {
            const std::string_view word = zelp::ButtonWord(number);
            image = button(QString::fromUtf8(word.data(), qsizetype(word.size())), wordFont, scale);
        }
        }
        pictures.push_back({number, image});
    }
    return pictures;
}

} // namespace artgen
