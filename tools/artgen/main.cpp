// artgen: writes the game's pictures and icon into a folder.
#include "BmpWriter.h"
#include "IcoWriter.h"
#include "IconArt.h"
#include "Pictures.h"

#include "Layout.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// The icon file holds the sizes a window's own icon is drawn at; the desktop and the software
// centres get the icon at every hicolor size they draw, each drawn for its size.
constexpr int icoSizes[] = {16, 32, 48};
constexpr int desktopIconSizes[] = {ARTGEN_ICON_SIZES};
// The scalable icon is the drawing at the largest size, which its renderer scales down.
constexpr int scalableIconSize = desktopIconSizes[std::size(desktopIconSizes) - 1];

QFont loadFont(const char* path, int pixelSize, int stretch) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        std::fprintf(stderr, "artgen: cannot load font %s\n", path);
        std::exit(1);
    }
    QFont font(families.first());
    font.setPixelSize(pixelSize);
    font.setStretch(stretch);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Picture n at scale 1 is n.bmp; at a finer scale s it is n@sx.bmp.
QString pictureName(int number, int scale) {
    return scale == 1 ? QStringLiteral("%1.bmp").arg(number)
                      : QStringLiteral("%1@%2x.bmp").arg(number).arg(scale);
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int writeArtwork(const QString& dir, const QFont& wordFont, const QFont& iconFont) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "artgen: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    bool ok = true;
    for (int scale : zelp::kPictureScales) {
        for (const auto& [number, image] : artgen::allPictures(wordFont, scale)) {
            ok &= writeFile(QStringLiteral("%1/%2").arg(dir, pictureName(number, scale)),
                            artgen::encodeBmp32(image));
        }
    }
    QList<QImage> icoEntries;
    for (int size : icoSizes) {
        const QImage icon = artgen::iconImage(size, iconFont);
        icoEntries.append(icon);
        icoEntries.append(artgen::toIndexed256(icon));
    }
    ok &= writeFile(dir + QStringLiteral("/zelp.ico"), artgen::encodeIco(icoEntries));
    for (int size : desktopIconSizes) {
        ok &= writeFile(QStringLiteral("%1/zelp%2.png").arg(dir).arg(size),
                        pngBytes(artgen::iconImage(size, iconFont)));
    }
    const QByteArray svg = artgen::iconSvg(scalableIconSize, iconFont);
    ok &= writeFile(dir + QStringLiteral("/zelp.svg"), svg);
    return ok ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: artgen --out DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args[1] != QLatin1String("--out")) {
        return usage();
    }
    // The bold sans narrowed, so that the longest word keeps room on both sides of its button
    // for the hover frame's contour.
    const QFont wordFont = loadFont(ARTGEN_WORD_FONT, 12, 80);
    const QFont iconFont = loadFont(ARTGEN_ICON_FONT, 64, 100);
    return writeArtwork(args[2], wordFont, iconFont);
}
