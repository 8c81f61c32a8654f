// The program's entry and main sequence: set up, create the window, run until it closes.
#include "FontConfig.h"
#include "Platform.h"
#include "TApplication.h"
#include "Unit1.h"

#include <malloc.h>

int main(int, char** argv) {
    // The start-up's large passing buffers (pictures unpacked before they are read, the window
    // rendered once for its shape) would raise the C library's threshold for giving freed memory
    // straight back, and the heap would keep what they leave; held at its default, it does not.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The game takes no arguments; only the program name reaches the toolkit.
    int argc = 1;
    char* args[] = {argv[0], nullptr};
    // The game draws every pixel itself and follows no desktop theme. Qt picks one from the kind
    // of desktop it runs on, and GTK's alone costs a large part of the start; without the hint
    // it takes its plain built-in theme. A theme the user asks for by name is still honoured.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME")) {
        for (const char* hint : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(hint);
    }
    // Qt's own pick would take Wayland wherever its plugin is installed, even with XWayland there
    // (Qt 6.4 and 6.8 alike).
    qputenv("QT_QPA_PLATFORM", ChoosePlatform(OfferFromEnvironment()).c_str());
    art::UseOwnFontConfig();
    TApplication::GuardStartup();
    TApplication app(argc, args);
    Application->setTitle(QStringLiteral("zElp"));
    Application->CreateForm(Form1);
    return Application->Run();
}
