// The carried artwork: compiled-in pictures, icon and fonts, looked up by number or role.

// Pictures are decoded once from their BMP files; the fonts are registered from memory so the
// look never depends on the user's fonts.
#include "Art.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

namespace art {

namespace {

constexpr int pictureNumbers[] = {1, 2, 11, 12, 13, 14, 15, 21, 22};

QHash<int, QImage> decodeAll() {
    QHash<int, QImage> pictures;
    for (int n : pictureNumbers) {
        const QImage decoded(QStringLiteral(":/art/%1.bmp").arg(n), "BMP");
        pictures.insert(n, decoded.convertToFormat(QImage::Format_RGB32));
    }
    return pictures;
}

QString registerFont(const char* resource) {
    QFile file(QString::fromUtf8(resource));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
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
    static const QHash<int, QImage> pictures = decodeAll();
    return pictures.value(number);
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
