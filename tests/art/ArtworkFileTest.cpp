// Checks the generated files as compiled in, and that the generator repeats them byte for byte.
#include "Art.h"
#include "Layout.h"
#include "QtPrinting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>

namespace {

// Reads a file compiled into the program's resources under ":/art/"; a name that is not there, or
// a file that does not open, gives an empty array, which the size checks of the callers then
// reject.
QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/art/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian unsigned 16-bit field starting at byte offset at; nothing here checks the
// bounds, so the caller must know that at + 2 bytes lie inside b.
quint16 u16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

// The signed 32-bit counterpart, signed because a top-down bitmap stores its height as a negative
// number.
qint32 i32(const QByteArray& b, int at) {
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

// Every picture at every scale must be a plain BMP: the file header ("BM", the file size at byte
// 2, the pixel offset at byte 10), then a 40-byte info header with width, negative height, one
// plane, 32 bits per pixel and no compression, and then nothing but pixels.
TEST(PictureFiles, AreUncompressed32BitTopDownBmpsAtEveryScale) {
    for (int scale : zelp::kPictureScales) {
        for (int n : zelp::kPictureNumbers) {
            SCOPED_TRACE(testing::Message() << "picture " << n << " at " << scale << "x");
            const QByteArray bmp = art::PictureFile(n, scale);
            const QImage picture = art::Picture(n, scale);
            // At least the 14-byte file header and the 40-byte info header read below.
            ASSERT_GE(bmp.size(), 64);
            EXPECT_EQ(bmp.left(2), QByteArray("BM"));
            EXPECT_EQ(i32(bmp, 2), bmp.size());
            const int offset = i32(bmp, 10);
            // Only the start of the pixel data is checked; rows of 4-byte pixels need no padding
            // after it.
            EXPECT_EQ(offset % 16, 0) << "rows start aligned";
            EXPECT_EQ(i32(bmp, 14), 40);
            EXPECT_EQ(i32(bmp, 18), picture.width());
            EXPECT_EQ(i32(bmp, 22), -picture.height()) << "height must be negative: rows top-down";
            EXPECT_EQ(u16(bmp, 26), 1);
            EXPECT_EQ(u16(bmp, 28), 32);
            EXPECT_EQ(i32(bmp, 30), 0) << "BI_RGB";
            // With 4 bytes per pixel and no row padding, the data is exactly width × height × 4
            // bytes; a 10 × 2 picture ends at offset + 80.
            EXPECT_EQ(bmp.size(), offset + 4 * picture.width() * picture.height());
            // The first stored row is the picture's top row: blue, green, red, and 255.
            const QRgb topLeft = picture.pixel(0, 0);
            EXPECT_EQ(uchar(bmp[offset]), qBlue(topLeft));
            EXPECT_EQ(uchar(bmp[offset + 1]), qGreen(topLeft));
            EXPECT_EQ(uchar(bmp[offset + 2]), qRed(topLeft));
            EXPECT_EQ(uchar(bmp[offset + 3]), 255);
            // In top-down order the last four bytes are the bottom-right pixel, so its blue sits
            // at size − 4 and its red at size − 2.
            const QRgb bottomRight = picture.pixel(picture.width() - 1, picture.height() - 1);
            EXPECT_EQ(uchar(bmp[bmp.size() - 4]), qBlue(bottomRight));
            EXPECT_EQ(uchar(bmp[bmp.size() - 2]), qRed(bottomRight));
        }
    }
}

// At the default scale the QImage must read its pixels straight out of the file bytes at the pixel
// offset, and a second PictureFile call must hand back the same buffer. Pointers are compared, not
// contents, so a copy fails even when equal.
TEST(PictureFiles, PicturesAtScaleOneReadTheProgramsOwnDataInPlace) {
    for (int n : zelp::kPictureNumbers) {
        const QByteArray bmp = art::PictureFile(n);
        const QImage picture = art::Picture(n);
        EXPECT_EQ(reinterpret_cast<const char*>(picture.constBits()),
                  bmp.constData() + i32(bmp, 10))
            << "picture " << n << " is a copy";
        EXPECT_EQ(art::PictureFile(n).constData(), bmp.constData()) << n;
    }
}

// The ICO header is reserved 0, type 1 and six images. Each 16-byte directory entry from byte 6
// gives the width and height bytes, the bit count at +6, the byte count at +8 and the data offset
// at +12. Each image starts with a 40-byte info header whose height is doubled for the AND mask.
TEST(IconFile, HoldsThreeSizesIn256ColoursAndIn32BitWithAlpha) {
    const QByteArray ico = resource(QStringLiteral("zelp.ico"));
    ASSERT_GE(ico.size(), 6);
    EXPECT_EQ(u16(ico, 0), 0);
    EXPECT_EQ(u16(ico, 2), 1);
    ASSERT_EQ(u16(ico, 4), 6);
    // Sizes can repeat, once per depth, so a multimap keeps both entries of a size.
    std::multimap<int, int> depthsBySize;
    for (int i = 0; i < 6; ++i) {
        const int entry = 6 + 16 * i;
        const int size = uchar(ico[entry]);
        const int bits = u16(ico, entry + 6);
        const int bytes = i32(ico, entry + 8);
        const int offset = i32(ico, entry + 12);
        EXPECT_EQ(uchar(ico[entry + 1]), size);
        ASSERT_LE(offset + bytes, ico.size());
        EXPECT_EQ(i32(ico, offset), 40);
        EXPECT_EQ(i32(ico, offset + 4), size);
        EXPECT_EQ(i32(ico, offset + 8), 2 * size) << "picture plus AND mask";
        EXPECT_EQ(u16(ico, offset + 14), bits);
        EXPECT_EQ(i32(ico, offset + 16), 0);
        depthsBySize.emplace(size, bits);
    }
    // Comparing multisets makes {8, 32} an exact match: a size stored twice at one depth, or
    // missing a depth, fails.
    for (int size : {16, 32, 48}) {
        const auto [first, last] = depthsBySize.equal_range(size);
        std::multiset<int> depths;
        for (auto it = first; it != last; ++it) {
            depths.insert(it->second);
        }
        EXPECT_EQ(depths, (std::multiset<int>{8, 32})) << size;
    }
}

// Decodes the icon with Qt's ICO reader, skipping the test where this Qt has none. Each image
// needs transparent top-left and bottom-right corners. It also needs more than a twentieth of all
// its pixels opaque orange and as many opaque dark; at 48 × 48 that is more than 115 of each.
TEST(IconFile, EveryEntryDecodesToAnOrangeFiveOnTransparency) {
    QByteArray ico = resource(QStringLiteral("zelp.ico"));
    QBuffer buffer(&ico);
    QImageReader reader(&buffer, "ICO");
    if (!reader.canRead()) {
        GTEST_SKIP() << "no ICO reader in this Qt";
    }
    int entries = 0;
    do {
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        SCOPED_TRACE(image.width());
        ++entries;
        int orange = 0;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // Partly transparent edge pixels count as neither colour.
                if (qAlpha(c) < 255) {
                    continue;
                }
                // Orange means red above 200, red more than 40 above green, and green above blue.
                orange +=
                    (qRed(c) > 200 && qRed(c) > qGreen(c) + 40 && qGreen(c) > qBlue(c)) ? 1 : 0;
                dark += qGray(c) < 80 ? 1 : 0;
            }
        }
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        EXPECT_GT(orange, image.width() * image.height() / 20);
        EXPECT_GT(dark, image.width() * image.height() / 20);
    } while (reader.jumpToNextImage());
    // The reader must find exactly the six images the directory lists.
    EXPECT_EQ(entries, 6);
}

// The icon the window uses must offer every size the icon file holds.
TEST(IconFile, TheWindowsIconCoversTheSizesOfTheIconFile) {
    const QList<QSize> sizes = art::Icon().availableSizes();
    for (int size : {16, 32, 48}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }
}

// Runs the generator into dir on the offscreen platform, with no time limit, and reads back every
// file it wrote, keyed by file name. Failures are recorded without stopping, so the caller still
// gets whatever was written.
std::map<QString, QByteArray> runGenerator(const QString& dir) {
    QProcess artgen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // In the sanitizer build the generator is instrumented too; what the font libraries keep
    // until exit is not what this test is about.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    artgen.setProcessEnvironment(env);
    artgen.start(QStringLiteral(ARTGEN_PATH), {QStringLiteral("--out"), dir});
    EXPECT_TRUE(artgen.waitForFinished(-1));
    EXPECT_EQ(artgen.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(artgen.exitCode(), 0) << artgen.readAllStandardError().toStdString();
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        QFile file(dir + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files[name] = file.readAll();
    }
    return files;
}

// The desktop icon sizes come from the build, one PNG per size.
constexpr int kDesktopIconSizes[] = {ZELP_ICON_SIZES};

TEST(Generator, WritesTheSameBytesOnEveryRunAsWereCompiledIn) {
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const auto a = runGenerator(first.path());
    const auto b = runGenerator(second.path());
    constexpr size_t pictures = std::size(zelp::kPictureNumbers) * std::size(zelp::kPictureScales);
    // The pictures, the icon file, a PNG for each desktop size and the SVG.
    ASSERT_EQ(a.size(), pictures + 1 + std::size(kDesktopIconSizes) + 1);
    // Map equality compares both the set of names and every file's bytes.
    EXPECT_TRUE(a == b);
    std::map<QString, QByteArray> carried;
    for (const QString& icon : {QStringLiteral("zelp.ico"), QStringLiteral("zelp16.png"),
                                QStringLiteral("zelp32.png"), QStringLiteral("zelp48.png")})
        carried[icon] = resource(icon);
    for (int scale : zelp::kPictureScales) {
        for (int n : zelp::kPictureNumbers) {
            const QString name = scale == 1 ? QStringLiteral("%1.bmp").arg(n)
                                            : QStringLiteral("%1@%2x.bmp").arg(n).arg(scale);
            carried[name] = art::PictureFile(n, scale);
        }
    }
    for (const auto& [name, bytes] : carried) {
        ASSERT_TRUE(a.count(name)) << name.toStdString();
        EXPECT_TRUE(bytes == a.at(name)) << name.toStdString();
    }
}

// Every desktop size is the orange five on transparency, drawn at that size: its edges are as
// crisp as at the small sizes, about a pixel of blend all round, where a smaller drawing scaled
// up would blur them over as many pixels as it was enlarged.
TEST(Generator, DrawsTheDesktopIconForEachSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto files = runGenerator(dir.path());
    for (int size : kDesktopIconSizes) {
        SCOPED_TRACE(size);
        const auto file = files.find(QStringLiteral("zelp%1.png").arg(size));
        ASSERT_NE(file, files.end());
        const QImage png =
            QImage::fromData(file->second, "PNG").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(png.size(), QSize(size, size));
        int orange = 0;
        int dark = 0;
        int blended = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb c = png.pixel(x, y);
                // Counted before the opaque test, so every partly transparent pixel in the square
                // is counted.
                blended += (qAlpha(c) > 0 && qAlpha(c) < 255) ? 1 : 0;
                if (qAlpha(c) == 255) {
                    orange +=
                        (qRed(c) > 200 && qRed(c) > qGreen(c) + 40 && qGreen(c) > qBlue(c)) ? 1 : 0;
                    dark += qGray(c) < 80 ? 1 : 0;
                }
            }
        }
        // All four corners must be fully transparent, not only the two the ICO test checks.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(png.pixel(corner)), 0);
        EXPECT_GT(orange, size * size / 20);
        EXPECT_GT(dark, size * size / 20);
        // The outline runs about four times round the square's side.
        EXPECT_LT(blended, 6 * size);
    }
}

} // namespace
