// The carried artwork: compiled-in pictures, icon and fonts, looked up by number or role.

// Pictures are decoded once from their BMP files; the fonts are registered from memory so the
// look never depends on the user's fonts.
#include "Art.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QResource>

namespace art {

namespace {

constexpr int pictureNumbers[] = {1, 2, 11, 12, 13, 14, 15, 21, 22};

bool isPictureNumber(int number) {
    for (int n : pictureNumbers) {
        if (n == number)
            return true;
    }
    return false;
}

QString registerFont(const char* path) {
    // The fonts are stored uncompressed, so the font engine reads them in place inside the
    // program instead of from a copy on the heap.
    const QResource resource(QString::fromUtf8(path));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                    static_cast<qsizetype>(resource.size()));
    const int id = QFontDatabase::addApplicationFontFromData(data);
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

struct CarriedFonts {
    bool registered = false;
    QString trebuchet = QStringLiteral("Cabin");
    QString sans = QStringLiteral("Liberation Sans Narrow");
};

CarriedFonts& carriedFonts() {
    static CarriedFonts fonts;
    return fonts;
}

} // namespace

QImage Picture(int number) {
    // Each picture is decoded the first time it is asked for: the start screen needs only some.
    static QHash<int, QImage> pictures;
    if (!isPictureNumber(number))
        return {};
    auto it = pictures.find(number);
    if (it == pictures.end()) {
        const QImage decoded(QStringLiteral(":/art/%1.bmp").arg(number), "BMP");
        it = pictures.insert(number, decoded.convertToFormat(QImage::Format_RGB32));
    }
    return it.value();
}

QIcon Icon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/art/zelp%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void RegisterFonts() {
    CarriedFonts& fonts = carriedFonts();
    // The font database needs the application object; before it exists there is nothing to
    // register with, and a later call will do it.
    if (fonts.registered || QGuiApplication::instance() == nullptr) {
        return;
    }
    const QString trebuchet = registerFont(ART_FONT_TREBUCHET_REGULAR);
    registerFont(ART_FONT_TREBUCHET_ITALIC);
    const QString sans = registerFont(ART_FONT_SANS_REGULAR);
    registerFont(ART_FONT_SANS_BOLD);
    if (!trebuchet.isEmpty()) {
        fonts.trebuchet = trebuchet;
    }
    if (!sans.isEmpty()) {
        fonts.sans = sans;
    }
    fonts.registered = true;
}

QString TrebuchetFamily() {
    RegisterFonts();
    return carriedFonts().trebuchet;
}

QString SansFamily() {
    RegisterFonts();
    return carriedFonts().sans;
}

} // namespace art
