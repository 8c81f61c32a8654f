// The carried artwork: compiled-in pictures, icon and fonts, looked up by number or role.

// Pictures are read from their BMP files, in place where the program carries them so; the fonts
// are registered from memory so the look never depends on the user's fonts.
#include "Art.h"

#include "Layout.h"
#include "PictureFiles.h"
#include "QtWorkarounds.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QResource>
#include <QSysInfo>

namespace art {

namespace {

quint32 le32(const uchar* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24;
}

// The generator writes exactly one kind of bitmap: 32 bits, no compression, rows from the top
// down, each pixel as a 32-bit RGB image holds it on a little-endian machine. There the image
// reads the pixels in the file itself; anything else goes to the general reader.
QImage imageOver(const QByteArray& file) {
    const auto* data = reinterpret_cast<const uchar*>(file.constData());
    const qsizetype size = file.size();
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return {};
    const quint32 offset = le32(data + 10);
    const auto width = static_cast<qint32>(le32(data + 18));
    const auto height = -static_cast<qint32>(le32(data + 22));
    const int bits = data[28] | data[29] << 8;
    const quint32 compression = le32(data + 30);
    const qsizetype stride = qsizetype{width} * 4;
    const bool direct = QSysInfo::ByteOrder == QSysInfo::LittleEndian && bits == 32 &&
                        compression == 0 && width > 0 && height > 0 &&
                        reinterpret_cast<quintptr>(data + offset) % 4 == 0 &&
                        qsizetype{offset} + stride * height <= size;
    if (!direct)
        return QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32);
    // The file's bytes stay as long as an image reads them; the program's own data stays anyway.
    auto* kept = new QByteArray(file);
    return QImage(
        data + offset, width, height, stride, QImage::Format_RGB32,
        [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, kept);
}

// The true-colour entries of the generator's icon file. Qt's general image reader would load
// every image format plugin on the machine to read one small icon.
QList<QImage> decodeIcoTrueColour(const QByteArray& file) {
    QList<QImage> images;
    const auto* data = reinterpret_cast<const uchar*>(file.constData());
    const qsizetype size = file.size();
    if (size < 6)
        return images;
    const int count = data[4] | data[5] << 8;
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= size; ++i) {
        const uchar* entry = data + 6 + 16 * i;
        const int bits = entry[6] | entry[7] << 8;
        const qsizetype offset = le32(entry + 12);
        if (bits != 32 || offset + 40 > size)
            continue;
        const uchar* header = data + offset;
        const auto width = static_cast<qint32>(le32(header + 4));
        const auto height = static_cast<qint32>(le32(header + 8)) / 2;
        if (width <= 0 || height <= 0 || width > 256 || height > 256 ||
            offset + 40 + qsizetype{width} * height * 4 > size)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            const uchar* in = header + 40 + qsizetype{width} * 4 * (height - 1 - y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x, in += 4)
                out[x] = qRgba(in[2], in[1], in[0], in[3]);
        }
        images.append(image);
    }
    return images;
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
    QString sans = QStringLiteral("DejaVu Sans");
};

// The style names the carried sans files give their faces.
const QString sansRegularStyle = QStringLiteral("Book");
const QString sansBoldStyle = QStringLiteral("Bold");

CarriedFonts& carriedFonts() {
    static CarriedFonts fonts;
    return fonts;
}

} // namespace

QByteArray PictureFile(int number, int scale) {
    if (scale == 1) {
        for (const CarriedFile& file : kPlainPictures) {
            if (file.number == number)
                return QByteArray::fromRawData(reinterpret_cast<const char*>(file.begin),
                                               file.end - file.begin);
        }
        return {};
    }
    if (!zelp::IsPictureNumber(number) || !zelp::IsPictureScale(scale))
        return {};
    return QResource(QStringLiteral(":/art/%1@%2x.bmp").arg(number).arg(scale)).uncompressedData();
}

QImage Picture(int number, int scale) {
    // Each picture is made the first time it is asked for: a screen at one pixel per pixel never
    // asks for a finer one, and the start screen needs only some.
    static QHash<std::pair<int, int>, QImage> pictures;
    if (!zelp::IsPictureNumber(number) || !zelp::IsPictureScale(scale))
        return {};
    auto it = pictures.find({number, scale});
    if (it == pictures.end())
        it = pictures.insert({number, scale}, imageOver(PictureFile(number, scale)));
    return it.value();
}

QIcon Icon() {
    QIcon icon;
    const QResource file(QStringLiteral(":/art/zelp.ico"));
    for (const QImage& image : decodeIcoTrueColour(file.uncompressedData()))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

void RegisterFonts() {
    CarriedFonts& fonts = carriedFonts();
    // The font database needs the application object; before it exists there is nothing to
    // register with, and a later call will do it.
    if (fonts.registered || QGuiApplication::instance() == nullptr) {
        return;
    }
    // The small texts are drawn with their stems on whole pixels; registering the first font
    // starts FreeType.
    QString trebuchet;
    qtworkarounds::WithClassicTrueTypeInterpreter(
        [&trebuchet] { trebuchet = registerFont(ART_FONT_TREBUCHET_REGULAR); });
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

namespace {

// Every property a face's use sets is set on each font, so that a control's font takes none of
// them over from the window's.
QFont sized(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleName(QString());
    font.setStretch(QFont::Unstretched);
    font.setWordSpacing(0);
    font.setHintingPreference(QFont::PreferDefaultHinting);
    return font;
}

// The condensed cut of the sans has no hinting of its own; the regular cut narrowed to its
// proportions keeps the regular's. At 11 px that draws the em ten pixels wide, where the hinting
// gives every lower-case letter one blank column before the next.
constexpr int kSansStretch = 91;

} // namespace

QFont TrebuchetFont(int pixels, bool italic) {
    QFont font = sized(TrebuchetFamily(), pixels);
    font.setItalic(italic);
    return font;
}

QFont SansFont(int pixels, bool bold) {
    QFont font = sized(SansFamily(), pixels);
    font.setBold(bold);
    // The style is named so that a condensed cut of the same family among the system's fonts is
    // not taken for the narrowed one.
    font.setStyleName(bold ? sansBoldStyle : sansRegularStyle);
    font.setStretch(kSansStretch);
    font.setHintingPreference(QFont::PreferFullHinting);
    // The hinted spaces are a pixel wider than the narrow originals'. (The instructions set their
    // own spaces between words, by the letters' ink.)
    font.setWordSpacing(-1);
    return font;
}

} // namespace art
