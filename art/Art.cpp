// Stand-in pictures of the right sizes and key colours, until the generated artwork lands.
#include "Art.h"

#include <QFontDatabase>
#include <QPainter>

namespace art {

namespace {

QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

QImage button(const char* word) {
    QImage image = filled(80, 72, QColor(0xFF, 0x00, 0xFF));
    QPainter p(&image);
    for (int frame = 0; frame < 2; ++frame) {
        const QRect face(0, frame * 24, 80, 24);
        p.fillRect(face, frame == 0 ? QColor(0x10, 0x47, 0xEE) : QColor(0xED, 0x50, 0x0D));
        p.setPen(frame == 0 ? Qt::white : Qt::black);
        p.drawText(face, Qt::AlignCenter, QString::fromUtf8(word));
    }
    return image;
}

QImage strip(QColor body) {
    QImage image = filled(1200, 144, QColor(0x12, 0x00, 0x94));
    QPainter p(&image);
    for (int t = 0; t < 25; ++t) {
        p.fillRect(48 * t + 4, 4, 40, 40, body);
        p.fillRect(48 * t + 3, 51, 42, 42, QColor(0xC3, 0xBE, 0xE4));
        p.fillRect(48 * t + 4, 52, 40, 40, body);
        p.fillRect(48 * t, 96, 48, 48, QColor(0xFF, 0x00, 0x80));
    }
    return image;
}

QImage rounded(int w, int h, int boxH) {
    QImage image = filled(w, h, Qt::black);
    QPainter p(&image);
    p.setPen(QColor(0xBA, 0xB1, 0xFF));
    p.setBrush(QColor(0x12, 0x00, 0x94));
    p.drawRoundedRect(QRect(0, 0, w - 1, boxH - 1), 10, 10);
    return image;
}

} // namespace

QImage Picture(int number) {
    switch (number) {
    case 1:
        return rounded(256, 256, 256);
    case 2:
        return rounded(96, 120, 112);
    case 11:
        return button("Starten");
    case 12:
        return button("Anleitung");
    case 13:
        return button("Beenden");
    case 14:
        return button("Mischen");
    case 15:
        return button("Hauptmenü");
    case 21:
        return strip(QColor(0xEE, 0xB8, 0x17));
    case 22:
        return strip(QColor(0x1A, 0xD6, 0x00));
    default:
        return {};
    }
}

QIcon Icon() { return {}; }

void RegisterFonts() {}

QString TrebuchetFamily() { return QStringLiteral("Lato"); }

QString SansFamily() { return QStringLiteral("Liberation Sans"); }

} // namespace art
