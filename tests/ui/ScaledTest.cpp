// The window at a scale factor above 1: twice the device pixels, the same shape, smooth pictures
// without a fringe of the key colour. Runs in its own process with QT_SCALE_FACTOR set.
#include "Art.h"
#include "WindowFixture.h"

#include <set>

namespace zelp::test {
namespace {

class Scaled : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (form->devicePixelRatioF() < 1.5)
            GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    }

    QImage deviceFrame() const {
        return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(Scaled, WindowHasTwiceThePixelsAndTheSameShape) {
    const QImage frame = deviceFrame();
    EXPECT_EQ(frame.size(), QSize(720, 512));
    QImage logical(form->size(), QImage::Format_RGB32);
    logical.setDevicePixelRatio(1);
    logical.fill(TForm::kColourKey);
    form->render(&logical);
    EXPECT_EQ(form->mask(), TForm::opaqueRegion(logical));
    // Every device pixel inside the shape is drawn, and none outside is.
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const bool inside = form->mask().contains(QPoint(x / 2, y / 2));
            const QRgb p = frame.pixel(x, y);
            if (inside) {
                ASSERT_NE(p, TForm::kColourKey) << x << "," << y;
                // A blend of the key into an edge shows as a pink fringe.
                ASSERT_FALSE(qGreen(p) < 0x30 && qRed(p) > 0x90 && qBlue(p) > 0x90)
                    << x << "," << y << " " << std::hex << p;
            } else {
                ASSERT_EQ(p, TForm::kColourKey) << x << "," << y;
            }
        }
    }
}

TEST_F(Scaled, KeyedByAlphaTheEdgesStayHard) {
    expectSameAsShaped(framedByAlpha(2), deviceFrame());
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
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 160; ++x)
            shown.insert(frame.pixel(16 + x, 96 + y));
    }
    std::size_t newColours = 0;
    for (QRgb c : shown)
        newColours += !source.count(c);
    EXPECT_GT(newColours, shown.size() / 4);
}

} // namespace
} // namespace zelp::test
