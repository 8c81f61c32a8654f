// A private X server with the real game running on it, read and driven through Xlib and XTest.
#pragma once

#include <sys/types.h>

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

    // Starts the program; true once its window is mapped and painted, also inside the frame of a
    // window manager.
    bool launch(const std::string& program);
    // Asks the running program's window to close and waits for the program to end; its exit code.
    int closeProgram();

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

    void click(int x, int y);
    void moveTo(int x, int y);
    void typeKey(const char* keysym);
    // A key pressed while a modifier key is held.
    void typeChord(const char* modifier, const char* keysym);
    // Num Lock off, so the keypad's keys are the ones a screen reader reviews with.
    void numLockOff();
    // Asks the window to close, as a window manager's close command does.
    void requestClose();

    // Whether a window manager has taken over the screen.
    bool windowManagerRuns();
    // The plain desktop goes to the bottom, below the frames a window manager adds.
    void lowerDesktop();

    // Ends the X server under the running program, as a crashed or closed session would.
    void stopServer();

    // True if the desktop window behind the game took a click since the last call.
    bool desktopClicked();

    // Waits for the program to end; its exit code, or -1 if it did not end within the time.
    int waitForExit(int milliseconds);

    void sync();

private:
    bool findWindow();
    bool findWindowIn(unsigned long parent);

    pid_t server_ = -1;
    pid_t program_ = -1;
    _XDisplay* display_ = nullptr;
    unsigned long desktop_ = 0;
    unsigned long window_ = 0;
    int windowX_ = 0, windowY_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    std::string error_;
};

} // namespace zelp::test
