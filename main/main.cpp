// The program's entry and main sequence: set up, create the window, run until it closes.
#include "FontConfig.h"
#include "Platform.h"
#include "QtWorkarounds.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int, char** argv) {
    qtworkarounds::KeepReturningLargeBuffers();
    // The game takes no arguments; only the program name reaches the toolkit.
    int argc = 1;
    char* args[] = {argv[0], nullptr};
    TApplication::guardStartup("zelp");
    TApplication::refuseUnusableEnvironment();
    // The game draws every pixel itself and follows no desktop theme.
    qtworkarounds::KeepToTheBuiltInTheme();
    // Qt's own pick follows the session type and changes between versions (Qt 6.4 stays on X11
    // on GNOME); the game's is the same on every desktop.
    qputenv("QT_QPA_PLATFORM", ChoosePlatform(OfferFromEnvironment()).c_str());
    art::UseOwnFontConfig();
    TApplication::guardSessionBus();
    TApplication app(argc, args);
    Application->setTitle(QStringLiteral("zElp"));
    // Wayland desktops find the window's menu entry, and with it its icon, by the window's app
    // id, which Qt takes from this; on X11 the entry names the window's class.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELP_APP_ID));
    Application->createForm(Form1);
    return Application->run();
}
