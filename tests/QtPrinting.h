// Shows Qt's strings, points, sizes and rectangles in a failed expectation as text and numbers,
// where the test framework would dump their bytes; every test that compares Qt values includes it,
// so each program prints them alike.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE

// Found by argument-dependent lookup, so they have to live beside the Qt types.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << ::testing::PrintToString(text.toStdString());
}

inline void PrintTo(QPoint p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

inline void PrintTo(QSize s, std::ostream* os) {
    *os << s.width() << " x " << s.height();
}

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}

QT_END_NAMESPACE
