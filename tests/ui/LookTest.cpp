// What the player sees up close: the entry field's text, the small texts, the title's letters
// and the toolkit's own texts.
#include "WindowFixture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace zelp::test {
namespace {

// Brighter than this on the black field is ink.
constexpr int kInk = 24;

// The columns and rows holding ink in a part of an image.
struct Extent {
    int columns = 0;
    int rows = 0;
    int left = -1;
    int right = -1;
};

Extent inkIn(const QImage& image, QRect part) {
    Extent e;
    std::vector<bool> rowHasInk(image.height());
    for (int x = part.left(); x <= part.right(); ++x) {
        bool any = false;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) > kInk) {
                any = true;
                rowHasInk[y] = true;
            }
        }
        if (any) {
            ++e.columns;
            e.right = x;
            if (e.left < 0)
                e.left = x;
        }
    }
    e.rows = static_cast<int>(std::count(rowHasInk.begin(), rowHasInk.end(), true));
    return e;
}

// The text on its own, white on black, with room all round: the ink it has when nothing cuts it.
Extent wholeInk(const QString& text, const QFont& font) {
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(20, 28), text);
    painter.end();
    return inkIn(image, image.rect());
}

class Look : public WindowFixture {};

TEST_F(Look, EveryTwoCharacterTextShowsWholeInTheEntryFieldBesideTheCaret) {
    TEdit* field = form->Edit1;
    const QRect inside = field->rect().adjusted(1, 1, -1, -1);
    const auto shoot = [&] {
        QCoreApplication::processEvents();
        return field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (const char* text :
         {"88", "00", "$A", "$F", "WW", "MM", "47", "25", "-3", "$e", "%%", "ÄÖ", "4"}) {
        const QString t = QString::fromUtf8(text);
        field->setFocus();
        field->setText(t);
        field->end(false);
        ASSERT_TRUE(field->hasFocus());
        const QImage withCaret = shoot();
        field->clearFocus();
        const QImage without = shoot();

        const Extent shown = inkIn(without, inside);
        const Extent whole = wholeInk(t, field->font());
        EXPECT_EQ(shown.columns, whole.columns) << text << ": a glyph is cut at the side";
        EXPECT_EQ(shown.rows, whole.rows) << text << ": a glyph is cut at the top or bottom";
        // The caret is what focus adds: one column after the last character, inside the border.
        std::vector<int> caret;
        for (int x = 0; x < field->width(); ++x) {
            for (int y = 0; y < field->height(); ++y) {
                if (withCaret.pixel(x, y) != without.pixel(x, y)) {
                    caret.push_back(x);
                    break;
                }
            }
        }
        ASSERT_EQ(caret.size(), 1U) << text << ": the text moved when the caret showed";
        EXPECT_GE(caret[0], shown.right - 1) << text;
        EXPECT_LE(caret[0], inside.right()) << text;
    }
}

// Of a white text's pixels on the blue, the share that is white through and through.
double solidShare(const QImage& image, QRect part) {
    int ink = 0, solid = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            // The blue behind has no red to speak of, so red is how much text covers a pixel.
            if (qRed(c) > 130) {
                ++ink;
                solid += std::min({qRed(c), qGreen(c), qBlue(c)}) >= 250 ? 1 : 0;
            }
        }
    }
    return ink == 0 ? 0 : double(solid) / ink;
}

TEST_F(Look, SmallTextsAreDrawnCrispNotGrey) {
    clickAt(kSecondButton);
    moveTo({100, 200});
    const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (TLabel* text : {form->Label10, form->Label11, form->Label12, form->Label13, form->Label14,
                         form->Label15, form->Label16, form->Label17, form->Label18}) {
        EXPECT_GT(solidShare(shot, text->geometry()), 0.3) << text->objectName().toStdString();
    }
}

} // namespace
} // namespace zelp::test
