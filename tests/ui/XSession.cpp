// The private X server for the end-to-end tests.
#include "XSession.h"

#include "ChildProcess.h"
#include "Layout.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zelp::test {

namespace {

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The game's windows come and go while they are looked at: a window gone between listing it and
// reading it fails that one request, whose caller sees it fail, instead of ending the tests as
// Xlib's own handler does.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

XSession::XSession()
    : server_(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24") {
    // On failure error_ is set and display_ stays null, so nothing more is done.
    if (!server_.ready()) {
        error_ = server_.error();
        return;
    }
    const std::string& name = server_.name();
    // DISPLAY is set in this process's environment, so every program started later finds the same
    // server.
    setenv("DISPLAY", name.c_str(), 1);
    display_ = XOpenDisplay(name.c_str());
    if (!display_) {
        error_ = "cannot open display " + name;
        return;
    }
    // The handler is installed before any window is made, so every later request falls under it.
    XSetErrorHandler(IgnoreError);
    // A plain desktop window that sees every click the game's shape lets through. It says it is
    // the desktop, so a window manager started later keeps it below every other window.
    XSetWindowAttributes attributes{};
    // Painted in kDesktop, so a pixel in that colour means the desktop shows there; pixel() and
    // desktopCovered compare with it.
    attributes.background_pixel = kDesktop;
    attributes.event_mask = ButtonPressMask;
    desktop_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kScreenWidth,
                             kScreenHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWEventMask, &attributes);
    Atom desktopType = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    // One 32-bit atom names the window type as desktop.
    XChangeProperty(display_, desktop_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&desktopType),
                    1);
    XMapWindow(display_, desktop_);
    // The sync makes the desktop exist and be mapped before the constructor returns.
    sync();
}

XSession::~XSession() {
    withdrawOffer();
    // The game is killed with SIGKILL and then reaped with waitpid, so no zombie remains. The
    // display connection is closed last, after every child.
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    if (errors_ >= 0)
        close(errors_);
    EndChild(mutter_);
    EndChild(bus_);
    if (display_)
        XCloseDisplay(display_);
}

bool XSession::launch(const std::string& program, const Environment& extra,
                      const std::function<void()>& prepare) {
    // Cleared so that findWindow looks for the new program's window instead of keeping the last
    // one.
    window_ = 0;
    const char* argv[] = {program.c_str(), nullptr};
    if (errors_ < 0)
        errors_ = open("/tmp", O_TMPFILE | O_RDWR, 0600);
    // Removes QT_QPA_PLATFORM, applies the extra variables, runs prepare, and then sends stderr,
    // descriptor 2, into the errors file.
    program_ = StartChild(argv, [&] {
        unsetenv("QT_QPA_PLATFORM");
        for (const auto& [name, value] : extra)
            setenv(name.c_str(), value.c_str(), 1);
        if (prepare)
            prepare();
        if (errors_ >= 0)
            dup2(errors_, 2);
    });
    // Polls every 20 ms for up to 15 s. Success needs both a found window and a board centre no
    // longer in the desktop colour.
    for (int waited = 0; waited < 15000; waited += 20) {
        // Up once the middle of the board is painted.
        if (findWindow() && pixel(zelp::kBoardBox.x + zelp::kBoardBox.w / 2,
                                  zelp::kBoardBox.y + zelp::kBoardBox.h / 2) != kDesktop)
            return true;
        pause(20);
    }
    error_ = "the game's window did not appear";
    return false;
}

std::string XSession::programErrors() const {
    std::string text;
    char buffer[512];
    // pread reads from the offset equal to what has been read so far, so each call reads the whole
    // file from the start without moving the shared file offset. The loop ends at end of file or
    // on an error.
    for (ssize_t n; errors_ >= 0 && (n = pread(errors_, buffer, sizeof buffer,
                                               static_cast<off_t>(text.size()))) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

bool XSession::startMutter() {
    // With --print-address=3 the daemon writes its address on descriptor 3; StartAnnouncing fills
    // busAddress from it, and an empty address means failure.
    const char* bus[] = {"dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr};
    std::string busAddress;
    bus_ = StartAnnouncing(bus, busAddress);
    if (busAddress.empty()) {
        error_ = "no session bus (is dbus installed?)";
        return false;
    }
    const char* mutter[] = {"mutter", "--x11", "--replace", "--sm-disable", nullptr};
    mutter_ = StartChild(mutter, [&] {
        SendOutputTo("/dev/null");
        setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
        // Its compositor draws with OpenGL, here Mesa's software renderer on Xvfb.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // The memory back end keeps mutter's settings in memory only.
        setenv("GSETTINGS_BACKEND", "memory", 1);
    });
    // It has taken over once it owns the compositing manager's selection.
    const Atom selection = XInternAtom(display_, "_NET_WM_CM_S0", False);
    // Polls every 50 ms for up to 60 s. If mutter exits first, it is reaped here and mutter_ is
    // set to -1, so the destructor does not end it again.
    for (int waited = 0; waited < 60000; waited += 50) {
        if (XGetSelectionOwner(display_, selection) != None)
            return true;
        int status = 0;
        if (waitpid(mutter_, &status, WNOHANG) == mutter_) {
            mutter_ = -1;
            break;
        }
        pause(50);
    }
    error_ = "mutter did not take over the screen (is the mutter package installed?)";
    return false;
}

int XSession::closeProgram() {
    requestClose();
    // Returns the exit code, 128 plus the signal number, or -1 if the program is still running
    // after 15 s.
    const int code = waitForExit(15000);
    window_ = 0;
    return code;
}

bool XSession::findWindow() {
    const std::vector<unsigned long> shown = shownWindows();
    XWindowAttributes a{};
    // Only runs while no window is known: the first shown window is taken, and its position on the
    // root window and its size are stored for every later pixel and pointer call.
    if (!window_ && !shown.empty() && XGetWindowAttributes(display_, shown.front(), &a)) {
        window_ = shown.front();
        Window child = 0;
        // Translating the window's origin (0, 0) into root coordinates gives its place on screen,
        // whatever frame the window manager has put around it.
        XTranslateCoordinates(display_, window_, a.root, 0, 0, &windowX_, &windowY_, &child);
        windowWidth_ = a.width;
        windowHeight_ = a.height;
    }
    return window_ != 0;
}

std::vector<unsigned long> XSession::shownWindows() {
    std::vector<unsigned long> shown;
    collectShown(DefaultRootWindow(display_), shown);
    return shown;
}

// A window manager puts the program's windows inside frames of its own.
void XSession::collectShown(unsigned long parentWindow, std::vector<unsigned long>& shown) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, parentWindow, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        char* title = nullptr;
        XWindowAttributes a{};
        // A window counts when it is titled zElp, viewable, and more than 1 px wide. A window that
        // counts is not searched further, and every other window is searched depth first.
        if (XFetchName(display_, children[i], &title) && title && std::strcmp(title, "zElp") == 0 &&
            XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
            a.width > 1)
            shown.push_back(children[i]);
        else
            collectShown(children[i], shown);
        if (title)
            XFree(title);
    }
    if (children)
        XFree(children);
}

std::pair<std::string, std::string> XSession::windowClass() {
    XClassHint hint{};
    // Returns an empty pair when no window is known or it has no class hint; otherwise returns the
    // name and the class, with a missing one as an empty string.
    if (!window_ || !XGetClassHint(display_, window_, &hint))
        return {};
    std::pair<std::string, std::string> names(hint.res_name ? hint.res_name : "",
                                              hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

std::vector<int> XSession::iconSizes() {
    std::vector<int> sizes;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
    // Reads up to 1 << 20 items. On failure the result is empty.
    if (!window_ || XGetWindowProperty(display_, window_, icon, 0, 1 << 20, False, XA_CARDINAL,
                                       &type, &format, &count, &after, &data) != Success)
        return sizes;
    // Width, height, then that many pixels, for each icon; Xlib hands 32-bit items as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    // The walk stops at the first entry that is not square, is zero wide, or runs past the end.
    // For example, 2 + 16·16 items followed by 2 + 32·32 items gives {16, 32}.
    for (unsigned long i = 0; format == 32 && i + 2 <= count;) {
        const unsigned long w = items[i], h = items[i + 1];
        if (w != h || w == 0 || i + 2 + w * h > count)
            break;
        sizes.push_back(static_cast<int>(w));
        i += 2 + w * h;
    }
    if (data)
        XFree(data);
    return sizes;
}

unsigned long XSession::pixel(int x, int y) {
    // One pixel read from the screen at the window's place plus (x, y), so whatever shows there
    // counts, including the desktop behind the shape. It is masked to 24-bit RGB.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), windowX_ + x, windowY_ + y, 1,
                              1, AllPlanes, ZPixmap);
    // A failed read gives 0, the same value as a black pixel.
    if (!image)
        return 0;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

std::vector<unsigned long> XSession::windowPixels() {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), windowX_, windowY_,
                              static_cast<unsigned>(windowWidth_),
                              static_cast<unsigned>(windowHeight_), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(size_t(windowWidth_) * size_t(windowHeight_));
    for (int y = 0; y < windowHeight_; ++y) {
        for (int x = 0; x < windowWidth_; ++x)
            pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}

int XSession::whitePixels(int x, int y, int w, int h) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), windowX_ + x, windowY_ + y, w,
                              h, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int count = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i)
            count += (XGetPixel(image, i, j) & 0xFFFFFF) == 0xFFFFFF;
    }
    XDestroyImage(image);
    return count;
}

XSession::Covered XSession::desktopCovered(int margin) {
    Covered covered;
    int count = 0, ordering = 0;
    // The bounding shape's rectangles are relative to the window's origin, hence the
    // window-relative wx and wy below.
    XRectangle* shape = XShapeGetRectangles(display_, window_, ShapeBounding, &count, &ordering);
    auto inShape = [&](int x, int y) {
        for (int i = 0; i < count; ++i) {
            const XRectangle& r = shape[i];
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
                return true;
        }
        return false;
    };
    // The window's box is widened by margin on each side and clipped to the screen, so a window
    // near the edge only scans what is on screen.
    const int left = std::max(windowX_ - margin, 0), top = std::max(windowY_ - margin, 0);
    const int right = std::min(windowX_ + windowWidth_ + margin, kScreenWidth);
    const int bottom = std::min(windowY_ + windowHeight_ + margin, kScreenHeight);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left, top,
                              static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    for (int y = top; image && y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const bool desktop = (XGetPixel(image, x - left, y - top) & 0xFFFFFF) == kDesktop;
            const int wx = x - windowX_, wy = y - windowY_;
            // A pixel outside the window's box but not in the desktop colour counts as covered
            // around the window. A pixel inside the box but outside the shape counts as
            // see-through, and as covered if it is not the desktop colour. Pixels inside the shape
            // are not counted.
            if (wx < 0 || wy < 0 || wx >= windowWidth_ || wy >= windowHeight_) {
                covered.aroundCovered += !desktop;
            } else if (!inShape(wx, wy)) {
                ++covered.seeThrough;
                covered.seeThroughCovered += !desktop;
            }
        }
    }
    if (image)
        XDestroyImage(image);
    if (shape)
        XFree(shape);
    return covered;
}

void XSession::moveTo(int x, int y) {
    // Screen −1 means the current screen. The point is window-relative and is offset by the
    // window's origin.
    XTestFakeMotionEvent(display_, -1, windowX_ + x, windowY_ + y, 0);
    sync();
}

void XSession::focusWindow() {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    sync();
}

// Waits 20 ms after the move before pressing and 80 ms after the release. tap below does the same
// press and release with no waits.
void XSession::click(int x, int y, unsigned int button) {
    moveTo(x, y);
    pause(20);
    XTestFakeButtonEvent(display_, button, True, 0);
    XTestFakeButtonEvent(display_, button, False, 0);
    sync();
    // The game repaints before it returns to its loop; give it the moment it needs.
    pause(80);
}

void XSession::tap(int x, int y) {
    moveTo(x, y);
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    sync();
}

bool XSession::playerClick(int x, int y) {
    // The server's own pointer: the slave pointer that is not XTest's.
    int count = 0;
    // The last extension pointer whose name lacks XTEST wins. There is no fallback: if none is
    // found or it cannot be opened, nothing is clicked and false is returned.
    XDeviceInfo* devices = XListInputDevices(display_, &count);
    XID mouse = 0;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == IsXExtensionPointer && !std::strstr(devices[i].name, "XTEST"))
            mouse = devices[i].id;
    }
    XFreeDeviceList(devices);
    XDevice* device = mouse ? XOpenDevice(display_, mouse) : nullptr;
    if (!device)
        return false;
    // The pointer still moves through XTest's core motion; only the button press and release come
    // from the server's own mouse.
    moveTo(x, y);
    int axes[1] = {0};
    XTestFakeDeviceButtonEvent(display_, device, 1, True, axes, 0, 0);
    XTestFakeDeviceButtonEvent(display_, device, 1, False, axes, 0, 0);
    XCloseDevice(display_, device);
    sync();
    return true;
}

void XSession::typeKey(const char* keysym) {
    // The keysym is looked up by name, such as "Return", and mapped to this server's keycode.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    sync();
    pause(40);
}

void XSession::pressKey(const char* keysym, bool down) {
    // Only one half of a key stroke; the caller must send the matching release, or the key stays
    // down.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(keysym)), down, 0);
    sync();
}

void XSession::noKeyRepeat() {
    // Turns off auto-repeat for the whole server, not only for the game.
    XAutoRepeatOff(display_);
    sync();
}

void XSession::typeChord(const char* modifier, const char* keysym) {
    const KeyCode held = XKeysymToKeycode(display_, XStringToKeysym(modifier));
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    // The modifier goes down first and comes up last, so it is held for the whole key stroke.
    XTestFakeKeyEvent(display_, held, True, 0);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XTestFakeKeyEvent(display_, held, False, 0);
    sync();
    pause(40);
}

bool XSession::offer(const char* selection, const std::string& text) {
    // Any earlier xclip is ended first, so only one offer runs at a time.
    withdrawOffer();
    // Ownership lost to a program that took the selection before shows as another owner.
    const Atom atom = XInternAtom(display_, selection, False);
    const Window before = XGetSelectionOwner(display_, atom);
    char pattern[] = "/tmp/zelp-offer-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // Any selection other than PRIMARY is served as the clipboard.
    const std::string lower = std::string(selection) == "PRIMARY" ? "primary" : "clipboard";
    const char* argv[] = {"xclip", "-quiet", "-selection", lower.c_str(), pattern, nullptr};
    if (written)
        offering_ = StartChild(argv, [] { SendOutputTo("/dev/null"); });
    bool owned = false;
    // Polls every 20 ms for up to 10 s until an owner other than the earlier one holds the
    // selection. The wait is skipped when the file was not fully written.
    for (int waited = 0; written && waited < 10000 && !owned; waited += 20) {
        const Window owner = XGetSelectionOwner(display_, atom);
        owned = owner != None && owner != before;
        if (!owned)
            pause(20);
    }
    // xclip has read the file by the time it owns the selection.
    unlink(pattern);
    return owned;
}

void XSession::withdrawOffer() {
    EndChild(offering_);
}

int XSession::windowsShown() {
    return static_cast<int>(shownWindows().size());
}

void XSession::numLockOff() {
    const unsigned int mask = XkbKeysymToModifiers(display_, XK_Num_Lock);
    // Locking the Num Lock modifier's bits to the value 0 clears it, whatever its state was.
    XkbLockModifiers(display_, XkbUseCoreKbd, mask, 0);
    sync();
}

bool XSession::windowManagerRuns() {
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // A window manager that follows the EWMH standard sets this root property to one window, so
    // exactly one item means one runs.
    const bool found =
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &left, &data) == Success &&
        items == 1;
    if (data)
        XFree(data);
    return found;
}

void XSession::lowerDesktop() {
    XLowerWindow(display_, desktop_);
    sync();
}

void XSession::requestClose() {
    XEvent e{};
    // The ICCCM close request: a WM_PROTOCOLS message with WM_DELETE_WINDOW, sent straight to the
    // game's window, asks the client to close it as a window manager would.
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &e);
    sync();
}

bool XSession::desktopClicked() {
    // The sync and the 50 ms wait let the press reach this connection. Every queued press on the
    // desktop is drained, so the next call only sees new presses.
    sync();
    pause(50);
    bool clicked = false;
    XEvent e;
    while (XCheckWindowEvent(display_, desktop_, ButtonPressMask, &e))
        clicked = true;
    return clicked;
}

int XSession::waitForExit(int milliseconds) {
    // Polls every 20 ms. A process ended by a signal gives 128 plus its number, so SIGKILL gives
    // 137; still running after the wait gives −1. Once reaped, program_ is set to −1.
    for (int waited = 0; waited <= milliseconds; waited += 20) {
        int status = 0;
        if (waitpid(program_, &status, WNOHANG) == program_) {
            program_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        pause(20);
    }
    return -1;
}

void XSession::stopServer() {
    // The test's own connection would die with the server; it is closed first.
    XCloseDisplay(display_);
    display_ = nullptr;
    server_.kill();
}

void XSession::sync() {
    // False keeps the queued events, which desktopClicked reads later.
    XSync(display_, False);
}

} // namespace zelp::test
