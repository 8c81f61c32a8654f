// The program's entry and main sequence: set up, create the window, run until it closes.
#include "TApplication.h"
#include "Unit1.h"

int main(int, char** argv) {
    // Qt 6.4's XInput 2 path on X11 loses the leave event when the pointer goes from a control
    // straight out of the window, which leaves a button lit; the core pointer events do not, and
    // the game needs nothing that only XInput 2 offers.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_XI2_MOUSE"))
        qputenv("QT_XCB_NO_XI2_MOUSE", "1");
    // The game takes no arguments; only the program name reaches the toolkit.
    int argc = 1;
    char* args[] = {argv[0], nullptr};
    TApplication::GuardStartup();
    TApplication app(argc, args);
    Application->setTitle(QStringLiteral("zElp"));
    Application->CreateForm(Form1);
    return Application->Run();
}
