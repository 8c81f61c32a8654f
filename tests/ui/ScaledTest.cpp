// The window at a scale factor above 1: more device pixels, the same shape, pictures drawn for the
// scale and one-pixel lines one window pixel wide. Runs in its own processes with QT_SCALE_FACTOR
// set to 2 and to 1.5.
#include "Art.h"
#include "WindowFixture.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <set>

namespace zelp::test {
namespace {

// Keys' cubic convolution (a = -0.5), the usual bicubic enlargement.
double cubic(double t) {
    t = std::abs(t);
    if (t < 1)
        return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2)
        return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

// The image enlarged to size by bicubic interpolation, edges repeated.
QImage bicubic(const QImage& image, QSize size) {
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage result(size, QImage::Format_RGB32);
    const double fx = double(size.width()) / source.width();
    const double fy = double(size.height()) / source.height();
    for (int y = 0; y < size.height(); ++y) {
        const double v = (y + 0.5) / fy - 0.5;
        for (int x = 0; x < size.width(); ++x) {
            const double u = (x + 0.5) / fx - 0.5;
            std::array<double, 3> sum{};
            for (int j = int(std::floor(v)) - 1; j <= int(std::floor(v)) + 2; ++j) {
                for (int i = int(std::floor(u)) - 1; i <= int(std::floor(u)) + 2; ++i) {
                    const double w = cubic(u - i) * cubic(v - j);
                    const QRgb c = source.pixel(std::clamp(i, 0, source.width() - 1),
                                                std::clamp(j, 0, source.height() - 1));
                    sum[0] += w * qRed(c);
                    sum[1] += w * qGreen(c);
                    sum[2] += w * qBlue(c);
                }
            }
            const auto channel = [](double c) {
                return int(std::lround(std::clamp(c, 0.0, 255.0)));
            };
            result.setPixel(x, y, qRgb(channel(sum[0]), channel(sum[1]), channel(sum[2])));
        }
    }
    return result;
}

// Edge detail: the squared steps of brightness between neighbouring pixels, added up. A blurred
// edge spreads one step over several pixels and so holds less than a sharp one.
double edgeDetail(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            if (x + 1 < image.width())
                sum += std::pow(g - qGray(image.pixel(x + 1, y)), 2);
            if (y + 1 < image.height())
                sum += std::pow(g - qGray(image.pixel(x, y + 1)), 2);
        }
    }
    return sum;
}

class Scaled : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ratio = form->devicePixelRatioF();
        if (ratio < 1.25)
            GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2 and 1.5";
    }

    QImage deviceFrame() const {
        QCoreApplication::processEvents();
        return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Window pixels on the device, as the window's shape and every fill are mapped there.
    QRegion onDevice(const QRegion& region) const {
        return QTransform::fromScale(ratio, ratio).map(region);
    }
    QRect onDevice(const QRect& rect) const { return onDevice(QRegion(rect)).boundingRect(); }
    QRect onDevice(Box box) const { return onDevice(QRect(box.x, box.y, box.w, box.h)); }

    // The window at one device pixel per window pixel, as it is at scale 1.
    QImage plainFrame() const {
        QImage plain(form->size(), QImage::Format_RGB32);
        plain.setDevicePixelRatio(1);
        plain.fill(kColourKey);
        form->render(&plain);
        return plain;
    }

    // The edge detail the screen shows inside a box against the window at scale 1 enlarged.
    double detailOverEnlarged(const QImage& frame, const QImage& plain, QRect box) const {
        const QImage shown = frame.copy(onDevice(box));
        return edgeDetail(shown) / edgeDetail(bicubic(plain.copy(box), shown.size()));
    }

    qreal ratio = 1;
};

TEST_F(Scaled, WindowHasTheScaledPixelsAndTheSameShape) {
    const QImage frame = deviceFrame();
    EXPECT_EQ(frame.size(), form->size() * ratio);
    QImage logical(form->size(), QImage::Format_RGB32);
    logical.setDevicePixelRatio(1);
    logical.fill(kColourKey);
    form->render(&logical);
    EXPECT_EQ(form->mask(), form->opaqueRegion(logical));
    // Every device pixel inside the shape is drawn, and none outside is.
    const QRegion shape = onDevice(form->mask());
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            if (shape.contains(QPoint(x, y))) {
                ASSERT_NE(p, kColourKey) << x << "," << y;
                // A blend of the key into an edge shows as a pink fringe.
                ASSERT_FALSE(qGreen(p) < 0x30 && qRed(p) > 0x90 && qBlue(p) > 0x90)
                    << x << "," << y << " " << std::hex << p;
            } else {
                ASSERT_EQ(p, kColourKey) << x << "," << y;
            }
        }
    }
}

TEST_F(Scaled, KeyedByAlphaTheEdgesStayHard) {
    expectSameAsShaped(framedByAlpha(ratio), deviceFrame());
}

TEST_F(Scaled, GameScreenKeepsTheShapeWithEveryCellAndHoverShown) {
    clickAt(kFirstButton);
    moveTo(targetCentre(13));
    const QImage frame = deviceFrame();
    const QRegion shape = onDevice(form->mask());
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            if (shape.contains(QPoint(x, y)))
                ASSERT_NE(p, kColourKey) << x << "," << y;
            else
                ASSERT_EQ(p, kColourKey) << x << "," << y;
        }
    }
    expectSameAsShaped(framedByAlpha(ratio), frame);
}

TEST_F(Scaled, PicturesAreScaledSmoothly) {
    const QImage frame = deviceFrame();
    // Nearest-neighbour scaling would only repeat the picture's own colours.
    const QImage face = art::Picture(kStartPicture)
                            .convertToFormat(QImage::Format_RGB32)
                            .copy(0, 0, kButtonWidth, kButtonHeight);
    std::set<QRgb> source, shown;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x)
            source.insert(face.pixel(x, y));
    }
    const QRect button = onDevice(kUpperButtonBox);
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x)
            shown.insert(frame.pixel(x, y));
    }
    std::size_t newColours = 0;
    for (QRgb c : shown)
        newColours += !source.count(c);
    EXPECT_GT(newColours, shown.size() / 4);
}

TEST_F(Scaled, AtTwiceThePixelsThePicturesDrawnForTwiceAreShownAsTheyAre) {
    if (!qFuzzyCompare(ratio, 2.0))
        GTEST_SKIP() << "the pictures are drawn for a scale of 2";
    const auto expectShown = [](const QImage& frame, QRect at, const QImage& picture) {
        ASSERT_EQ(at.size(), picture.size());
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_EQ(frame.pixel(at.x() + x, at.y() + y), picture.pixel(x, y))
                    << x << "," << y;
        }
    };
    QImage frame = deviceFrame();
    const QImage start = art::Picture(kStartPicture, 2);
    const QSize fineButton(2 * kButtonWidth, 2 * kButtonHeight);
    expectShown(frame, onDevice(kUpperButtonBox), start.copy(QRect({0, 0}, fineButton)));
    moveTo(kFirstButton);
    frame = deviceFrame();
    expectShown(frame, onDevice(kUpperButtonBox),
                start.copy(QRect({0, fineButton.height()}, fineButton)));

    clickAt(kFirstButton);
    moveTo(kAwayFromControls);
    frame = deviceFrame();
    for (int k : {1, 13, kFields}) {
        const QImage strip = art::Picture(FeldState[k] ? kGreenStripPicture : kGoldStripPicture, 2);
        SCOPED_TRACE(k);
        const int fineTile = 2 * kCellSize;
        expectShown(frame, onDevice(CellBox(k)),
                    strip.copy(fineTile * (k - 1), 0, fineTile, fineTile));
    }
}

TEST_F(Scaled, ButtonWordsAreAsSharpAsTheTextsTheToolkitDraws) {
    // A button's word without the face's rim around it.
    const auto ratios = [&](const std::vector<QWidget*>& controls, int inset) {
        const QImage frame = deviceFrame();
        const QImage plain = plainFrame();
        std::vector<double> found;
        for (const QWidget* control : controls) {
            const QRect box = control->geometry().adjusted(inset, inset, -inset, -inset);
            found.push_back(detailOverEnlarged(frame, plain, box));
            std::cout << "edge detail at " << ratio << "x, " << control->objectName().toStdString()
                      << ": " << found.back() << " times its pixels at scale 1 enlarged\n";
        }
        return found;
    };
    // The toolkit draws its texts for the screen's pixels: the sharpness to match.
    const std::vector<double> texts = ratios({form->Label19, form->Label3, form->Label6}, 0);
    const double dullest = *std::min_element(texts.begin(), texts.end());
    ASSERT_GT(dullest, 1.0);
    // At the scale the pictures are drawn for, the words are the rasteriser's own, as the
    // toolkit's texts are, less what their shadow and the face's gloss soften; a smoothly
    // enlarged picture holds less detail than the bicubic enlargement it is measured against.
    // Between two scales the finer picture scaled down keeps more than an enlargement would.
    const bool drawnForScale = qFuzzyCompare(ratio, std::round(ratio));
    const auto expectSharp = [&](const std::vector<double>& buttons) {
        for (double b : buttons) {
            if (drawnForScale) {
                EXPECT_GT(b, 1.5);
                EXPECT_GT(b, 0.6 * dullest) << "against the toolkit's texts' " << dullest;
            } else {
                EXPECT_GT(b, 1.1);
            }
        }
    };
    expectSharp(ratios({form->Image2, form->Image3, form->Image4}, 3));
    clickAt(kFirstButton);
    moveTo(kAwayFromControls);
    expectSharp(ratios({form->Image2, form->Image3}, 3));
}

TEST_F(Scaled, EntryFieldsBorderIsOneWindowPixelOnEverySideAndNothingOutside) {
    form->Edit1->clearFocus();
    const QImage frame = deviceFrame();
    const QRect box = form->Edit1->geometry();
    // The field's edges on the device pixels nearest to them, and the border the whole number of
    // device pixels nearest to one window pixel (the fewer where two are as near), the same on
    // every side.
    const auto edge = [this](int at) { return qRound(at * ratio); };
    const QRect outer(QPoint(edge(box.left()), edge(box.top())),
                      QPoint(edge(box.right() + 1) - 1, edge(box.bottom() + 1) - 1));
    const int width = int(std::ceil(ratio - 0.5));
    const QRect inner = outer.adjusted(width, width, -width, -width);
    const QRgb border = kBorderColour;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (!inner.contains(QPoint(x, y))) {
                ASSERT_EQ(frame.pixel(x, y), border) << x << "," << y;
            }
        }
    }
    // Right inside it is the black field (where the digit's edge may reach, grey); right
    // outside it the board it lies on.
    const auto field = [](QRgb p) { return qBlue(p) < 0x40 && qBlue(p) == qRed(p); };
    for (int y = inner.top() + 2; y < inner.bottom() - 2; ++y) {
        EXPECT_TRUE(field(frame.pixel(inner.left(), y))) << y;
        EXPECT_TRUE(field(frame.pixel(inner.right(), y))) << y;
        EXPECT_NE(frame.pixel(outer.left() - 1, y), 0xFF000000u) << y;
        EXPECT_NE(frame.pixel(outer.right() + 1, y), 0xFF000000u) << y;
        EXPECT_NE(frame.pixel(outer.right() + 1, y), border) << y;
    }
    for (int x = inner.left() + 2; x < inner.right() - 2; ++x) {
        EXPECT_TRUE(field(frame.pixel(x, inner.top()))) << x;
        EXPECT_TRUE(field(frame.pixel(x, inner.bottom()))) << x;
        EXPECT_NE(frame.pixel(x, outer.top() - 1), 0xFF000000u) << x;
        EXPECT_NE(frame.pixel(x, outer.bottom() + 1), 0xFF000000u) << x;
        EXPECT_NE(frame.pixel(x, outer.bottom() + 1), border) << x;
    }
    if (qFuzzyCompare(ratio, 2.0)) {
        EXPECT_EQ(inner.left() - outer.left(), 2);
        EXPECT_EQ(outer.bottom() - inner.bottom(), 2);
    }
}

} // namespace
} // namespace zelp::test
