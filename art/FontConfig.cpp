// Starts fontconfig on the carried fonts alone and brings in the system's fonts when a text needs
// them.
#include "FontConfig.h"

#include "QtWorkarounds.h"

#include <QResource>

#include <fontconfig/fontconfig.h>

namespace art {

namespace {

// The system's rendering choices that reach the carried fonts on a stock system (slight hinting,
// grey antialiasing, the default LCD filter), so that text looks the same with or without its
// configuration. No rescan: there are no font folders to watch.
constexpr char ownConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
  <rescan><int>0</int></rescan>
</fontconfig>
)";

// Whether the configuration in use is still our own, without the system's fonts.
bool ownInUse = false;

bool carriedFontsHave(FcFontSet* fonts, char32_t c) {
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
            FcCharSetHasChar(chars, c))
            return true;
    }
    return false;
}

bool carriedFontsCover(const QString& text) {
    FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetApplication);
    for (const char32_t c : text.toUcs4()) {
        // Controls, format marks and private-use code points are drawn from no font at all.
        if (QChar::isPrint(c) && !carriedFontsHave(fonts, c))
            return false;
    }
    return true;
}

} // namespace

void UseOwnFontConfig() {
    if (ownInUse || qEnvironmentVariableIsSet("FONTCONFIG_FILE") ||
        qEnvironmentVariableIsSet("FONTCONFIG_PATH"))
        return;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(ownConfiguration),
                                       FcTrue) &&
        FcConfigSetCurrent(config))
        ownInUse = true;
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
}

bool CoverText(const QString& text) {
    if (!ownInUse || carriedFontsCover(text))
        return false;
    ownInUse = false;
    FcConfig* system = FcInitLoadConfigAndFonts();
    if (!system)
        return false;
    FcConfigSetCurrent(system);
    FcConfigDestroy(system);
    // Qt forgets the fallbacks it chose from the carried fonts alone and lists the fonts afresh,
    // now from the system's configuration.
    const QResource font(QString::fromUtf8(ART_FONT_SANS_REGULAR));
    qtworkarounds::ListFontsAgain(QByteArray::fromRawData(
        reinterpret_cast<const char*>(font.data()), static_cast<qsizetype>(font.size())));
    return true;
}

} // namespace art
