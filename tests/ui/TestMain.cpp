// Runs the window tests inside one application object on the offscreen platform.
#include "Art.h"
#include "TApplication.h"

#include <gtest/gtest.h>

namespace {

QtMessageHandler defaultHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The offscreen platform keeps no window shape and says so on every change; the shape is
    // checked from the form itself.
    if (message.contains(QStringLiteral("does not support setting window masks")))
        return;
    defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    defaultHandler = qInstallMessageHandler(quietHandler);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time needs no window, so it gets no application object.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    TApplication app(qtArgc, argv);
    app.setTitle(QStringLiteral("zElp"));
    // The window registers the fonts before it lays out any text, which sets up the rasteriser;
    // tests of single controls run before a window may exist.
    art::RegisterFonts();
    return RUN_ALL_TESTS();
}
