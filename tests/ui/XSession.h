// A private X server with the real game running on it, read and driven through Xlib and XTest.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Xlib's macros clash with the test framework, so its types stay out of this header.
struct _XDisplay;

namespace zelp::test {

class XSession {
public:
    static constexpr unsigned long kDesktop = 0x306030;
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ready() const { return display_ != nullptr; }
    const std::string& error() const { return error_; }

    // Starts the program; true once its window is mapped and painted. prepare runs in the
    // program's process just before it starts, to change its environment.
    bool launch(const std::string& program, const std::function<void()>& prepare = {});

    // The running program's process, for finding it among others.
    pid_t programId() const { return program_; }

    // The game window's place on the screen.
    int windowX() const { return windowX_; }
    int windowY() const { return windowY_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    // Colour at a point given in window coordinates, as 0xRRGGBB from the screen.
    unsigned long pixel(int x, int y);
    // How many pure white pixels the rectangle holds, in window coordinates.
    int whitePixels(int x, int y, int w, int h);

    // A click of button (1 left, 2 middle) at a point in window coordinates.
    void click(int x, int y, unsigned int button = 1);
    void moveTo(int x, int y);
    void typeKey(const char* keysym);
    // A key pressed while a modifier ("Control_L", "Shift_L") is held.
    void typeChord(const char* modifier, const char* keysym);

    // Makes text the content of an X selection ("CLIPBOARD" or "PRIMARY"), offered by xclip as
    // another program on the desktop would; true once xclip owns it. It is offered until
    // withdrawn or offered again.
    bool offer(const char* selection, const std::string& text);
    void withdrawOffer();

    // How many windows the program shows by the title it gives them all: the game's and any
    // error box over it.
    int windowsShown();
    // Asks the window to close, as a window manager's close command does.
    void requestClose();

    // Ends the X server under the running program, as a crashed or closed session would.
    void stopServer();

    // True if the desktop window behind the game took a click since the last call.
    bool desktopClicked();

    // Waits for the program to end; its exit code, or -1 if it did not end within the time.
    int waitForExit(int milliseconds);

    void sync();

private:
    bool findWindow();
    // The program's windows the screen shows, by the title it gives them all, bottom first.
    std::vector<unsigned long> shownWindows();

    pid_t server_ = -1;
    pid_t program_ = -1;
    pid_t offering_ = -1;
    _XDisplay* display_ = nullptr;
    unsigned long desktop_ = 0;
    unsigned long window_ = 0;
    int windowX_ = 0, windowY_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    std::string error_;
};

} // namespace zelp::test
