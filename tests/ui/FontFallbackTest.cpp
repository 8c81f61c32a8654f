// The program starts on the carried fonts alone: a character none of them has still shows, in the
// entry field and in the error box, from the system's fonts brought in for it.
//
// Bringing the system's fonts in cannot be undone within a process. Under CTest every test runs in
// a process of its own; run together, they run in the order written here.
#include "Art.h"
#include "FontConfig.h"
#include "QtPrinting.h"
#include "TApplication.h"
#include "TEdit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QRawFont>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

namespace {

// An arc: drawn by common system fonts (DejaVu Sans Mono), by none of the carried ones.
constexpr char32_t kOutside = 0x2312;
// No font draws this code point (private use, plane 16); it shows as a missing glyph.
constexpr char32_t kNowhere = 0x10FFFD;

QString text(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

// The families of the system's fonts that draw c, from the system's own configuration.
QStringList systemFamiliesWith(char32_t c) {
    QStringList families;
    FcConfig* system = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fonts = FcFontList(system, pattern, objects)) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                families << QString::fromUtf8(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    FcConfigDestroy(system);
    return families;
}

bool carriedFontsHave(char32_t c) {
    for (const QString& family : {art::TrebuchetFamily(), art::SansFamily()}) {
        for (bool styled : {false, true}) {
            QFont font(family);
            font.setPixelSize(20);
            font.setItalic(styled && family == art::TrebuchetFamily());
            font.setBold(styled && family == art::SansFamily());
            if (QRawFont::fromFont(font).supportsCharacter(c))
                return true;
        }
    }
    return false;
}

bool anyKnown(const QStringList& families) {
    const QStringList known = QFontDatabase::families();
    for (const QString& family : families) {
        if (known.contains(family))
            return true;
    }
    return false;
}

class FontFallback : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
            GTEST_SKIP() << "runs on the program's own font configuration, not FONTCONFIG_FILE";
        drawing_ = systemFamiliesWith(kOutside);
        if (drawing_.isEmpty())
            GTEST_SKIP() << "no system font draws U+2312 (fonts-dejavu-core has one)";
        ASSERT_FALSE(carriedFontsHave(kOutside)) << "pick a character the carried fonts lack";
    }

    QStringList drawing_;
};

QImage shown(QWidget& widget) {
    return widget.grab().toImage();
}

TEST_F(FontFallback, EntryFieldShowsACharacterTheCarriedFontsLack) {
    EXPECT_FALSE(anyKnown(drawing_)) << "the system's fonts are known before any text needs them";
    TEdit edit(nullptr);
    QFont font(art::TrebuchetFamily());
    font.setPixelSize(12);
    edit.setFont(font);
    edit.setColours(Qt::black, Qt::white, Qt::gray);
    edit.resize(60, 22);
    edit.setText(QStringLiteral("Straße – 25 ÄÖÜ"));
    EXPECT_FALSE(anyKnown(drawing_)) << "a text in the carried fonts brings in the system's";

    edit.setText(text(kNowhere));
    const QImage missing = shown(edit);
    edit.setText(text(kOutside));
    const QImage drawn = shown(edit);
    EXPECT_TRUE(anyKnown(drawing_));
    EXPECT_NE(drawn, missing) << "the character shows as a missing glyph";
    edit.clear();
    EXPECT_NE(drawn, shown(edit));

    // Typed, not set: the field lays the line out again once the fonts are in.
    edit.clear();
    edit.setFocus();
    edit.insert(text(kOutside));
    EXPECT_EQ(shown(edit), drawn);
}

TEST_F(FontFallback, ErrorBoxShowsACharacterTheCarriedFontsLack) {
    // The default box is modal: it is looked at and closed from the event loop it runs.
    auto boxFor = [](const QString& message) {
        QImage seen;
        QTimer::singleShot(0, [&seen] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                seen = box->grab().toImage();
                box->close();
            }
        });
        Application->showException(message);
        return seen;
    };
    const QImage missing =
        boxFor(QStringLiteral("'%1' is not a valid integer value").arg(text(kNowhere)));
    const QImage drawn =
        boxFor(QStringLiteral("'%1' is not a valid integer value").arg(text(kOutside)));
    ASSERT_FALSE(drawn.isNull()) << "no error box showed";
    EXPECT_TRUE(anyKnown(drawing_));
    EXPECT_NE(drawn, missing) << "the character shows as a missing glyph";
}

TEST(UserFontConfiguration, NamedInFontconfigFileIsUsedFromTheStart) {
    if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        GTEST_SKIP() << "runs with FONTCONFIG_FILE set";
    const QStringList drawing = systemFamiliesWith(kOutside);
    if (drawing.isEmpty())
        GTEST_SKIP() << "no system font draws U+2312 (fonts-dejavu-core has one)";
    EXPECT_TRUE(anyKnown(drawing));
    EXPECT_FALSE(art::CoverText(text(kOutside))) << "nothing left to bring in";
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set up as the program sets itself up: its font configuration first, the fonts brought in
    // for texts it lacks, its fonts, its font.
    art::UseOwnFontConfig();
    int qtArgc = 1;
    TApplication app(qtArgc, argv);
    app.setTitle(QStringLiteral("zElp"));
    TApplication::setTextCoverer(art::CoverText);
    art::RegisterFonts();
    QFont sans(art::SansFamily());
    sans.setPixelSize(11);
    QApplication::setFont(sans);
    return RUN_ALL_TESTS();
}
