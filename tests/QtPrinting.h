// Shows Qt's strings in a failed expectation as their text, where the test framework would dump
// their bytes; every test that compares Qt values includes it, so each program prints them alike.
#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE

// Found by argument-dependent lookup, so it has to live beside QString.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << ::testing::PrintToString(text.toStdString());
}

QT_END_NAMESPACE
