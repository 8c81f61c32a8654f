// The program's entry and main sequence: set up, create the window, run until it closes.
#include "TApplication.h"
#include "Unit1.h"

int main(int, char** argv) {
    // The game takes no arguments; only the program name reaches the toolkit.
    int argc = 1;
    char* args[] = {argv[0], nullptr};
    TApplication::GuardStartup();
    TApplication app(argc, args);
    Application->setTitle(QStringLiteral("zElp"));
    Application->CreateForm(Form1);
    return Application->Run();
}
