// The private X server for the end-to-end tests.
#include "XSession.h"

#include "ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zelp::test {

namespace {

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

XSession::XSession() {
    Announcement announcement;
    if (!announcement.open()) {
        error_ = "pipe failed";
        return;
    }
    const char* xvfb[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                          "1280x1024x24", "-nolisten",  "tcp", "-noreset", nullptr};
    server_ = StartChild(xvfb, [&] {
        announcement.becomeDescriptor3();
        SendOutputTo("/dev/null");
    });
    // Xvfb writes the display number it chose once it accepts clients.
    const std::string number = announcement.line();
    if (number.empty()) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    const std::string name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    display_ = XOpenDisplay(name.c_str());
    if (!display_) {
        error_ = "cannot open display " + name;
        return;
    }
    // A plain desktop window that sees every click the game's shape lets through.
    XSetWindowAttributes attributes{};
    attributes.background_pixel = kDesktop;
    attributes.override_redirect = True;
    attributes.event_mask = ButtonPressMask;
    desktop_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kScreenWidth,
                             kScreenHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XMapWindow(display_, desktop_);
    sync();
}

XSession::~XSession() {
    withdrawOffer();
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    if (display_)
        XCloseDisplay(display_);
    EndChild(server_);
}

bool XSession::launch(const std::string& program, const std::function<void()>& prepare) {
    const char* argv[] = {program.c_str(), nullptr};
    program_ = StartChild(argv, [&] {
        unsetenv("QT_QPA_PLATFORM");
        if (prepare)
            prepare();
    });
    for (int waited = 0; waited < 15000; waited += 20) {
        if (findWindow() && pixel(windowWidth_ / 2 + 52, windowHeight_ / 2) != kDesktop)
            return true;
        pause(20);
    }
    error_ = "the game's window did not appear";
    return false;
}

std::vector<unsigned long> XSession::shownWindows() {
    std::vector<unsigned long> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        char* title = nullptr;
        XWindowAttributes a{};
        if (XFetchName(display_, children[i], &title) && title && std::strcmp(title, "zElp") == 0 &&
            XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
            a.width > 1)
            shown.push_back(children[i]);
        if (title)
            XFree(title);
    }
    if (children)
        XFree(children);
    return shown;
}

bool XSession::findWindow() {
    const std::vector<unsigned long> shown = shownWindows();
    XWindowAttributes a{};
    if (!window_ && !shown.empty() && XGetWindowAttributes(display_, shown.front(), &a)) {
        window_ = shown.front();
        Window child = 0;
        XTranslateCoordinates(display_, window_, a.root, 0, 0, &windowX_, &windowY_, &child);
        windowWidth_ = a.width;
        windowHeight_ = a.height;
    }
    return window_ != 0;
}

unsigned long XSession::pixel(int x, int y) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), windowX_ + x, windowY_ + y, 1,
                              1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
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

void XSession::moveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, windowX_ + x, windowY_ + y, 0);
    sync();
}

void XSession::click(int x, int y, unsigned int button) {
    moveTo(x, y);
    pause(20);
    XTestFakeButtonEvent(display_, button, True, 0);
    XTestFakeButtonEvent(display_, button, False, 0);
    sync();
    // The game repaints before it returns to its loop; give it the moment it needs.
    pause(80);
}

void XSession::typeKey(const char* keysym) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    sync();
    pause(40);
}

void XSession::typeChord(const char* modifier, const char* keysym) {
    const KeyCode held = XKeysymToKeycode(display_, XStringToKeysym(modifier));
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, held, True, 0);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XTestFakeKeyEvent(display_, held, False, 0);
    sync();
    pause(40);
}

bool XSession::offer(const char* selection, const std::string& text) {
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
    const std::string lower = std::string(selection) == "PRIMARY" ? "primary" : "clipboard";
    const char* argv[] = {"xclip", "-quiet", "-selection", lower.c_str(), pattern, nullptr};
    if (written)
        offering_ = StartChild(argv, [] { SendOutputTo("/dev/null"); });
    bool owned = false;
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

void XSession::requestClose() {
    XEvent e{};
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
    sync();
    pause(50);
    bool clicked = false;
    XEvent e;
    while (XCheckWindowEvent(display_, desktop_, ButtonPressMask, &e))
        clicked = true;
    return clicked;
}

int XSession::waitForExit(int milliseconds) {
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
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

void XSession::sync() {
    XSync(display_, False);
}

} // namespace zelp::test
