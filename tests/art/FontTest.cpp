// Checks the carried fonts: their styles, and that every window text fits its box.
#include "Art.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Face { Trebuchet, TrebuchetItalic, Sans, SansBold, WideSans, WideSansBold };

std::string faceName(Face face) {
    switch (face) {
    case Face::Trebuchet:
        return "Trebuchet";
    case Face::TrebuchetItalic:
        return "TrebuchetItalic";
    case Face::Sans:
        return "Sans";
    case Face::SansBold:
        return "SansBold";
    case Face::WideSans:
        return "WideSans";
    case Face::WideSansBold:
        return "WideSansBold";
    }
    return {};
}

// The fonts as the window sets its texts in them.
QFont fontFor(Face face, int pixels) {
    if (face == Face::Trebuchet || face == Face::TrebuchetItalic)
        return art::TrebuchetFont(pixels, face == Face::TrebuchetItalic);
    if (face == Face::WideSans || face == Face::WideSansBold)
        return art::WideSansFont(pixels, face == Face::WideSansBold);
    return art::SansFont(pixels, face == Face::SansBold);
}

TEST(CarriedFonts, RegisterOnceUnderTheirOwnFamilies) {
    art::RegisterFonts();
    const QString trebuchet = art::TrebuchetFamily();
    const QString sans = art::SansFamily();
    const QString wideSans = art::WideSansFamily();
    EXPECT_FALSE(trebuchet.isEmpty());
    EXPECT_FALSE(sans.isEmpty());
    EXPECT_NE(trebuchet, sans);
    EXPECT_NE(wideSans, sans);
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(trebuchet));
    EXPECT_TRUE(families.contains(sans));
    EXPECT_TRUE(families.contains(wideSans));
    art::RegisterFonts();
    EXPECT_EQ(art::TrebuchetFamily(), trebuchet);
    EXPECT_EQ(QFontDatabase::families().count(trebuchet), 1);
}

struct StyleCase {
    Face face;
    bool italic;
    bool bold;
};

class CarriedStyle : public testing::TestWithParam<StyleCase> {};

TEST_P(CarriedStyle, ResolvesToTheCarriedFaceItself) {
    const StyleCase& c = GetParam();
    const QFont font = fontFor(c.face, 20);
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), font.family());
    EXPECT_EQ(info.italic(), c.italic);
    EXPECT_EQ(info.bold(), c.bold);
    EXPECT_EQ(info.style() == QFont::StyleItalic, c.italic) << "a true italic, not slanted";
}

INSTANTIATE_TEST_SUITE_P(Styles, CarriedStyle,
                         testing::Values(StyleCase{Face::Trebuchet, false, false},
                                         StyleCase{Face::TrebuchetItalic, true, false},
                                         StyleCase{Face::Sans, false, false},
                                         StyleCase{Face::SansBold, false, true},
                                         StyleCase{Face::WideSans, false, false},
                                         StyleCase{Face::WideSansBold, false, true}),
                         [](const auto& p) { return faceName(p.param.face); });

TEST(CarriedStyle, ItalicHasItsOwnGlyphsRatherThanSlantedUprights) {
    const QFontMetrics upright(fontFor(Face::Trebuchet, 40));
    const QFontMetrics italic(fontFor(Face::TrebuchetItalic, 40));
    const QString word = QStringLiteral("willkommen");
    EXPECT_NE(upright.horizontalAdvance(word), italic.horizontalAdvance(word));
}

struct Text {
    const char* label;
    const char* text;
    Face face;
    int pixels;
    int width;
    int height;
};

constexpr int labelFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The window lays these out word-wrapped in their fixed boxes; none may need more lines than
// its box holds, and no line may be wider than the box.
const Text paragraphs[] = {
    {"Label14",
     "Deine Aufgabe in zElp ist es, das fünf mal fünf Felder große Spielfeld komplett in einer "
     "Farbe zu bekommen.",
     Face::Sans, 11, 224, 39},
    {"Label15", "Dazu musst du einfach ein Feld anklicken. Das wechselt dann seine Farbe.",
     Face::Sans, 11, 224, 26},
    {"Label16",
     "Allerdings gibt es ein Problem: Alle Felder, die dem angeklickten Feld umliegen (also "
     "maximal 8 Stück), wechseln ebenfalls ihre Farbe, was die ganze Sache erschwert.",
     Face::Sans, 11, 224, 52},
    {"Label17",
     "Du musst also genau nachdenken, welches Feld du wechselst. Das Spiel wird, je weiter du im "
     "Spielverlauf voran schreitest, allmählich schwerer. Die Rätsel werden vom Computer "
     "generiert, wiederholen sich also nur sehr selten.",
     Face::Sans, 11, 224, 65},
};

class InstructionParagraph : public testing::TestWithParam<Text> {};

// The room the text takes when laid out as the window's label lays it out, checked against
// its box.
QRect usedInBox(const Text& t, const QFontMetrics& metrics) {
    const QRect used =
        metrics.boundingRect(QRect(0, 0, t.width, t.height), labelFlags, QString::fromUtf8(t.text));
    EXPECT_LE(used.width(), t.width) << t.label;
    EXPECT_LE(used.height(), t.height) << t.label;
    return used;
}

TEST_P(InstructionParagraph, WrapsInsideItsBox) {
    const Text& t = GetParam();
    const QFontMetrics metrics(fontFor(t.face, t.pixels));
    EXPECT_GE(usedInBox(t, metrics).height(), 2 * metrics.height()) << "it does wrap";
}

INSTANTIATE_TEST_SUITE_P(Instructions, InstructionParagraph, testing::ValuesIn(paragraphs),
                         [](const auto& p) { return std::string(p.param.label); });

// Single-line texts: they must stay on one line within their box's width and height. The
// credit line's wording belongs to the window; this one is longer than any it needs.
const Text lines[] = {
    {"Label6", "zElp \u2013 ein Knobelspiel \u00b7 Idee und Grafik, 2026", Face::TrebuchetItalic,
     11, 246, 18},
    {"Label18", "<< zurück zum Startbildschirm", Face::SansBold, 11, 224, 13},
    {"Label13", "Wie spielt man zElp?", Face::SansBold, 12, 135, 15},
    {"Label3", "willkommen bei", Face::TrebuchetItalic, 13, 94, 18},
    {"Label19", "Schwierigkeitsgrad (2 bis 25):", Face::Trebuchet, 12, 160, 18},
    {"Label2", "v1.0", Face::TrebuchetItalic, 17, 32, 23},
    {"Label21", "GEWONNEN!", Face::TrebuchetItalic, 32, 177, 40},
    {"Label1", "z ", Face::TrebuchetItalic, 64, 50, 81},
    {"Label4", "E ", Face::TrebuchetItalic, 48, 41, 61},
    {"Label5", "lp ", Face::TrebuchetItalic, 64, 85, 81},
    {"Label12", "lp", Face::WideSans, 19, 20, 24},
    {"Label11", "E", Face::WideSansBold, 13, 10, 16},
    {"Label10", "z", Face::WideSans, 19, 9, 24},
    {"Edit1", "25", Face::Trebuchet, 12, 17, 22},
};

class OneLineText : public testing::TestWithParam<Text> {};

TEST_P(OneLineText, FitsOnOneLineInItsBox) {
    const Text& t = GetParam();
    const QFontMetrics metrics(fontFor(t.face, t.pixels));
    EXPECT_LT(usedInBox(t, metrics).height(), 2 * metrics.lineSpacing()) << "one line";
}

INSTANTIATE_TEST_SUITE_P(Labels, OneLineText, testing::ValuesIn(lines),
                         [](const auto& p) { return std::string(p.param.label); });

} // namespace
