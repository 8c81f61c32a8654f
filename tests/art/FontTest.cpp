// Checks the carried fonts: they register under their own families, in their own styles.
#include "Art.h"
#include "QtPrinting.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>

namespace {

// The four ways the window sets text in the carried fonts; each value also names its CarriedStyle
// test instance through faceName.
enum class Face { Trebuchet, TrebuchetItalic, Sans, SansBold };

// Gives the suffix that gtest appends to each CarriedStyle instance name, so each of the four
// values needs its own distinct name.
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
    }
    // Reached only for a value outside the four cases; it keeps every path of the function
    // returning a string.
    return {};
}

// The fonts as the window sets its texts in them.
QFont fontFor(Face face, int pixels) {
    // Both Trebuchet faces go through TrebuchetFont, and the flag picks italic; the two Sans faces
    // go through SansFont, and the flag picks bold.
    if (face == Face::Trebuchet || face == Face::TrebuchetItalic)
        return art::TrebuchetFont(pixels, face == Face::TrebuchetItalic);
    return art::SansFont(pixels, face == Face::SansBold);
}

// RegisterFonts runs twice: the second call must leave the reported family unchanged and add no
// second entry to the font database.
TEST(CarriedFonts, RegisterOnceUnderTheirOwnFamilies) {
    art::RegisterFonts();
    const QString trebuchet = art::TrebuchetFamily();
    const QString sans = art::SansFamily();
    EXPECT_FALSE(trebuchet.isEmpty());
    EXPECT_FALSE(sans.isEmpty());
    // Distinct names show that the two carried font files did not resolve to a single family.
    EXPECT_NE(trebuchet, sans);
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(trebuchet));
    EXPECT_TRUE(families.contains(sans));
    art::RegisterFonts();
    EXPECT_EQ(art::TrebuchetFamily(), trebuchet);
    // A count of exactly one catches a repeated registration that lists the family again.
    EXPECT_EQ(QFontDatabase::families().count(trebuchet), 1);
}

// What QFontInfo must report for one face: italic and bold give the style that the resolved font
// has to match.
struct StyleCase {
    Face face;
    bool italic;
    bool bold;
};

class CarriedStyle : public testing::TestWithParam<StyleCase> {};

// QFontInfo describes the font that was actually matched, so an equal family shows that no
// fallback family was substituted.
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
                                         StyleCase{Face::SansBold, false, true}),
                         [](const auto& p) { return faceName(p.param.face); });

// At 40 pixels, a ten-letter word shows different total advances when the italic has its own glyph
// widths.
TEST(CarriedStyle, ItalicHasItsOwnGlyphsRatherThanSlantedUprights) {
    const QFontMetrics upright(fontFor(Face::Trebuchet, 40));
    const QFontMetrics italic(fontFor(Face::TrebuchetItalic, 40));
    const QString word = QStringLiteral("willkommen");
    EXPECT_NE(upright.horizontalAdvance(word), italic.horizontalAdvance(word));
}

} // namespace
