// Runs the artwork tests inside one application object, which fonts and icons need.
#include "Art.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time needs no display, so it gets no application object.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    art::RegisterFonts();
    return RUN_ALL_TESTS();
}
