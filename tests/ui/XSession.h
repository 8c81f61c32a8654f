// A private X server with the real game running on it, read and driven through Xlib and XTest.
#pragma once

#include "PrivateX.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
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

    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts the program with these variables set as well; true once its window is mapped and
    // painted, also inside the frame of a window manager. prepare runs in the program's process
    // just before it starts, to change its environment further.
    bool launch(const std::string& program, const Environment& extra = {},
                const std::function<void()>& prepare = {});
    // What the program wrote to its standard error so far.
    std::string programErrors() const;

    // Starts mutter as the window and compositing manager, on a session bus of its own; true once
    // it has taken over the screen.
    bool startMutter();
    // Asks the running program's window to close and waits for the program to end; its exit code.
    int closeProgram();

    // The running program's process, for finding it among others.
    pid_t programId() const { return program_; }

    // The game window's place on the screen.
    int windowX() const { return windowX_; }
    int windowY() const { return windowY_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    // The game window's WM_CLASS, its instance and its class, by which desktops find its menu
    // entry; and the sizes of the icons it offers in _NET_WM_ICON.
    std::pair<std::string, std::string> windowClass();
    std::vector<int> iconSizes();

    // Colour at a point given in window coordinates, as 0xRRGGBB from the screen.
    unsigned long pixel(int x, int y);
    // The window's box as the screen shows it, row by row, each pixel as 0xRRGGBB.
    std::vector<unsigned long> windowPixels();
    // How many pure white pixels the rectangle holds, in window coordinates.
    int whitePixels(int x, int y, int w, int h);
    // How many pixels of the window's box outside its shape (seeThrough) or of a margin that wide
    // around the box (around) show anything but the desktop.
    struct Covered {
        int seeThrough = 0, seeThroughCovered = 0, aroundCovered = 0;
    };
    Covered desktopCovered(int margin);

    // A click of button (1 left, 2 middle) at a point in window coordinates.
    void click(int x, int y, unsigned int button = 1);
    // A left click that does not wait for the game to answer it.
    void tap(int x, int y);
    void moveTo(int x, int y);
    // A click of button 1 by the X server's own pointer device, as a player's mouse makes it,
    // where click() comes from XTest's device as a screen reader's does; at once, with no pause
    // after it. False where the server has no pointer besides XTest's.
    bool playerClick(int x, int y);
    // Gives the window the keyboard, as a window manager does with a window it opens.
    void focusWindow();
    void typeKey(const char* keysym);
    // A key pressed, or let go, alone: a key held as long as a person holds it.
    void pressKey(const char* keysym, bool down);
    // Held keys repeat no more, as they do after half a second on a desktop.
    void noKeyRepeat();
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
    // The program's windows the screen shows, by the title it gives them all, bottom first.
    std::vector<unsigned long> shownWindows();
    void collectShown(unsigned long parent, std::vector<unsigned long>& shown);

    PrivateX server_;
    pid_t program_ = -1;
    pid_t offering_ = -1;
    pid_t bus_ = -1, mutter_ = -1;
    int errors_ = -1; // the program's standard error, in a file of no name
    _XDisplay* display_ = nullptr;
    unsigned long desktop_ = 0;
    unsigned long window_ = 0;
    int windowX_ = 0, windowY_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    std::string error_;
};

} // namespace zelp::test
