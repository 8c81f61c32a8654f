// What the player sees up close: the entry field's text, the small texts, the title's letters
// and the toolkit's own texts.
#include "WindowFixture.h"

#include "Art.h"
#include "TextSpacing.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <iostream>
#include <string>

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
    moveTo(kAwayFromControls);
    const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (TLabel* text : {form->Label10, form->Label11, form->Label12, form->Label13, form->Label14,
                         form->Label15, form->Label16, form->Label17, form->Label18}) {
        EXPECT_GT(solidShare(shot, text->geometry()), 0.3) << text->objectName().toStdString();
    }
}

// Where a label's text puts ink, in window coordinates: the label drawn alone, without the
// window behind it.
QImage inkOf(const TLabel* label, QSize window) {
    QImage image(window, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const_cast<TLabel*>(label)->render(&image, label->pos(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether any ink of one lies on or right beside ink of the other.
bool touching(const QImage& a, const QImage& b) {
    for (int y = 1; y < a.height() - 1; ++y) {
        for (int x = 1; x < a.width() - 1; ++x) {
            if (qAlpha(a.pixel(x, y)) == 0)
                continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (qAlpha(b.pixel(x + dx, y + dy)) != 0)
                        return true;
                }
            }
        }
    }
    return false;
}

TEST_F(Look, NoLetterOfTheTitleTouchesAnother) {
    const std::vector<TLabel*> title = {form->Label1, form->Label3, form->Label4,
                                        form->Label5, form->Label2, form->Label6};
    std::vector<QImage> ink;
    for (const TLabel* label : title)
        ink.push_back(inkOf(label, form->size()));
    for (size_t i = 0; i < title.size(); ++i) {
        for (size_t j = i + 1; j < title.size(); ++j) {
            EXPECT_FALSE(touching(ink[i], ink[j]))
                << title[i]->objectName().toStdString() << " and "
                << title[j]->objectName().toStdString();
        }
    }
}

// The lines each paragraph of the instructions takes; it may come to take fewer, never more.
struct Paragraph {
    const char* name;
    int lines;
};
constexpr Paragraph kTexts[] = {{"Label14", 3}, {"Label15", 2}, {"Label16", 4}, {"Label17", 5}};

// At 11 px a blank column more between two letters reads as a space ("D eine"): read at half
// cover, inside a word letters stand at most one and a half pixels of the window apart in whole
// device pixels, and a word space is two and a half or more and always wider than every gap
// inside a word on its line; at one device pixel per pixel, one and three. Runs at one device
// pixel per pixel, and with QT_SCALE_FACTOR at 1.25, 1.5, 1.75 and 2.
TEST_F(Look, InstructionsSetNoLetterApartFromItsWordAndEveryWordApart) {
    clickAt(kSecondButton);
    moveTo(kAwayFromControls);
    const qreal ratio = form->devicePixelRatioF();
    const int widestGap = int(std::floor(1.5 * ratio));
    const int narrowestSpace = int(std::ceil(2.5 * ratio));
    for (const int seen : {kLetterInk, kWhiteOnTheBlue}) {
        // What a reader meets, counted over the four paragraphs.
        int wideGaps = 0, narrowSpaces = 0, spaces = 0;
        for (const Paragraph& paragraph : kTexts) {
            auto* label = form->findChild<TLabel*>(QString::fromUtf8(paragraph.name));
            ASSERT_TRUE(label);
            const Spacing spacing = SpacingOf(*label, ratio, seen);
            ASSERT_TRUE(spacing.unread.isEmpty())
                << paragraph.name << ": the blank runs of \"" << spacing.unread.toStdString()
                << "\" are not its letters' and words'";
            EXPECT_FALSE(spacing.lines.empty()) << paragraph.name << " shows no text";
            EXPECT_LE(int(spacing.lines.size()), paragraph.lines) << paragraph.name;
            for (const SpacedLine& line : spacing.lines) {
                const std::string where = std::string(paragraph.name) + " \"" +
                                          line.words.join(' ').toStdString() + "\" read at " +
                                          std::to_string(seen);
                int widest = 0;
                for (qsizetype w = 0; w < line.words.size(); ++w) {
                    for (int gap : line.gaps[size_t(w)]) {
                        EXPECT_LE(gap, widestGap) << where << ": \"" << line.words[w].toStdString()
                                                  << "\" has a gap of " << gap << " px";
                        widest = std::max(widest, gap);
                        wideGaps += gap > widestGap;
                    }
                }
                for (size_t w = 0; w < line.spaces.size(); ++w) {
                    const int space = line.spaces[w];
                    const std::string after = line.words[qsizetype(w)].toStdString();
                    EXPECT_GE(space, narrowestSpace)
                        << where << ": " << space << " px after " << after;
                    ++spaces;
                    narrowSpaces += space < narrowestSpace || space <= widest;
                    EXPECT_GT(space, widest) << where << ": " << space << " px after " << after
                                             << ", a gap in a word " << widest;
                }
                EXPECT_LT(line.right, int(label->width() * ratio) - 1)
                    << where << ": the line runs to the edge of its box";
            }
        }
        std::cout << "instructions at " << ratio << "x read at " << seen << ": " << wideGaps
                  << " gaps in words wider than " << widestGap << " device px, " << narrowSpaces
                  << " of " << spaces << " word spaces narrower than " << narrowestSpace
                  << " or than a gap on their line\n";
    }
}

// The small logo is three labels set side by side; its letters stand at even gaps, as the
// letters of one word do. Runs at one device pixel per pixel, and with QT_SCALE_FACTOR=2.
TEST_F(Look, TheSmallLogosLettersStandAtEvenGaps) {
    const qreal ratio = form->devicePixelRatioF();
    QImage logo(form->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    logo.setDevicePixelRatio(ratio);
    logo.fill(Qt::transparent);
    for (TLabel* part : {form->Label10, form->Label11, form->Label12})
        part->render(&logo, part->pos(), QRegion(), QWidget::DrawChildren);
    const QRect box = (form->Label10->geometry() | form->Label12->geometry());
    const std::vector<int> gaps =
        BlankRuns(logo, {int(box.top() * ratio), int(box.bottom() * ratio)});
    ASSERT_EQ(gaps.size(), 3U) << "z, E, l and p each stand alone";
    const auto [narrowest, widest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LE(*widest - *narrowest, int(std::ceil(ratio)))
        << "z to E " << gaps[0] << " px, E to l " << gaps[1] << " px, l to p " << gaps[2] << " px";
}

// A control's font is resolved against the window's: what the sans sets there (its width, word
// spacing, style and full hinting) must not reach the Trebuchet texts.
TEST_F(Look, TrebuchetTextsTakeNothingFromTheWindowsSans) {
    for (const QFont& font : {form->Label19->font(), form->Label6->font(), form->Label1->font(),
                              form->Edit1->textFont()}) {
        EXPECT_EQ(QFontInfo(font).family(), art::TrebuchetFamily());
        EXPECT_EQ(font.stretch(), int(QFont::Unstretched));
        EXPECT_EQ(font.wordSpacing(), 0);
        EXPECT_NE(font.hintingPreference(), QFont::PreferFullHinting);
    }
}

TEST_F(Look, TheEntryFieldsMenuSpeaksGerman) {
    const std::unique_ptr<QMenu> menu(form->Edit1->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("Rückgängig"), QStringLiteral("Wiederherstellen"),
                                  QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
                                  QStringLiteral("Einfügen"), QStringLiteral("Löschen"),
                                  QStringLiteral("Alles auswählen")}));
}

} // namespace
} // namespace zelp::test
