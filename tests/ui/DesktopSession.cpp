// The nested desktop sessions for the end-to-end tests on the compositors players run.
#include "DesktopSession.h"

#include "ChildProcess.h"
#include "DesktopPattern.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace zelp::test {

namespace {

// Ends a child with SIGTERM, and with SIGKILL if it has not ended within ten seconds.
void endChild(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const bool ended =
        DesktopSession::waitFor([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 10);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

bool running(pid_t pid) {
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

// True where shot shows the backdrop's pattern at every pixel outside except and the corner the
// pointer rests in.
bool showsPattern(const QImage& shot, int variant, const QRect& except) {
    if (shot.isNull())
        return false;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (line[x] != DesktopPixel(x, y, variant) && !except.contains(x, y) &&
                !DesktopSession::parkingCorner().contains(x, y))
                return false;
        }
    }
    return true;
}

} // namespace

const char* NameOf(Compositor compositor) {
    switch (compositor) {
    case Compositor::kMutter:
        return "mutter";
    case Compositor::kKWin:
        return "kwin_wayland";
    case Compositor::kWeston:
        return "weston";
    }
    return "";
}

DesktopSession::DesktopSession(Compositor compositor, const std::string& backdrop)
    : kind_(compositor) {
    char pattern[] = "/tmp/zelp-desktop-XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = "cannot make a runtime folder";
        return;
    }
    dir_ = pattern;
    socket_ = "zelp-" + std::to_string(getpid());

    const std::string size =
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight + kParkingStrip) + "x24";
    const char* xvfb[] = {"Xvfb",       "-displayfd", "3",   "-screen",  "0",
                          size.c_str(), "-nolisten",  "tcp", "-noreset", nullptr};
    std::string n;
    server_ = StartAnnouncing(xvfb, n);
    if (n.empty()) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    xvfb_ = ":" + n;
    display_ = XOpenDisplay(xvfb_.c_str());
    if (!display_) {
        error_ = "cannot open display " + xvfb_;
        return;
    }

    const char* bus[] = {"dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr};
    busDaemon_ = StartAnnouncing(bus, bus_);
    if (bus_.empty()) {
        error_ = "no session bus (is dbus installed?)";
        return;
    }

    // Off the output before the compositor starts, so that the pointer enters its window the
    // first time it is moved there: a nested mutter follows the pointer only after an entry.
    if (!movePointer({kScreenWidth / 2, kScreenHeight + kParkingStrip / 2})) {
        error_ = "xdotool cannot move the pointer (is the xdotool package installed?)";
        return;
    }
    if (!startCompositor(compositor, backdrop))
        return;
    const std::string log = dir_ + "/" + NameOf(compositor) + ".log";
    // The backdrop tells the session's variables as it starts and paints once it is shown full
    // screen; a busy machine may take a while to start a compositor and its XWayland.
    const std::string painted =
        "painted 0 " + std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
    if (!waitFor([&] { return backdropSaid(painted) || !running(compositor_); }, 90) ||
        !running(compositor_)) {
        error_ = std::string(NameOf(compositor)) + " did not show the backdrop; see " + log;
        return;
    }
    for (const std::string& line : backdropLines()) {
        if (line.rfind("env ", 0) == 0) {
            const auto equals = line.find('=');
            session_.emplace_back(line.substr(4, equals - 4), line.substr(equals + 1));
        } else if (line.rfind("pid ", 0) == 0) {
            backdrop_ = std::atoi(line.c_str() + 4);
        }
    }
    // A nested mutter passes on where the pointer is only once it has entered its window and
    // pressed a button there: in it goes, with a click on the backdrop, alone on the screen,
    // until the backdrop sees the press.
    const QPoint corner = parkingCorner().center();
    bool seen = false;
    for (int tries = 0; tries < 5 && !seen; ++tries) {
        seen = movePointer(corner) && click() &&
               waitFor([&] { return backdropSaid("press ", true); }, 3);
        if (!seen && !movePointer({kScreenWidth / 2, kScreenHeight + kParkingStrip / 2}))
            break;
    }
    seen = seen && parkPointer();
    if (!seen) {
        error_ =
            "the backdrop does not see the pointer (it saw " + backdropSawSince() + "); see " + log;
        return;
    }
    if (!waitFor([&] { return showsPattern(screenshot(), 0, {}); }, 30)) {
        error_ = "the screen does not show the backdrop alone; see " + log;
        return;
    }
    ready_ = true;
}

DesktopSession::~DesktopSession() {
    stop();
    endChild(compositor_);
    // Started by the compositor, the backdrop ends with its connection; this is in case not.
    if (backdrop_ > 0)
        kill(backdrop_, SIGTERM);
    endChild(busDaemon_);
    if (display_)
        XCloseDisplay(display_);
    endChild(server_);
    if (!dir_.empty())
        std::filesystem::remove_all(dir_);
}

pid_t DesktopSession::spawn(const char* const* argv, const std::string& output,
                            const Environment& extra) {
    return StartChild(argv, [&] {
        SendOutputTo(output.c_str());
        chdir(dir_.c_str());
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY", "QT_QPA_PLATFORM"})
            unsetenv(name);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        // The desktop's settings start afresh, whatever the machine's user has set.
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
        for (const auto& [name, value] : extra)
            setenv(name.c_str(), value.c_str(), 1);
    });
}

int DesktopSession::run(const std::vector<std::string>& argv, const Environment& extra) {
    std::vector<const char*> args;
    for (const std::string& a : argv)
        args.push_back(a.c_str());
    args.push_back(nullptr);
    const pid_t pid = spawn(args.data(), dir_ + "/" + argv.front() + ".log", extra);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DesktopSession::startCompositor(Compositor compositor, const std::string& backdrop) {
    const std::string log = dir_ + "/" + NameOf(compositor) + ".log";
    const std::string width = std::to_string(kScreenWidth);
    const std::string height = std::to_string(kScreenHeight);
    Environment environment = {{"DISPLAY", xvfb_}};
    std::vector<std::string> argv;
    switch (compositor) {
    case Compositor::kMutter:
        // Nested, its output is a window of the size its dummy monitor is given, drawn with
        // Mesa's software renderer.
        argv = {"mutter", "--wayland", "--nested", "--wayland-display=" + socket_, "--", backdrop};
        environment.insert(environment.end(),
                           {{"MUTTER_DEBUG_DUMMY_MODE_SPECS", width + "x" + height},
                            {"LIBGL_ALWAYS_SOFTWARE", "1"},
                            {"GSETTINGS_BACKEND", "memory"}});
        break;
    case Compositor::kKWin: {
        // The installed program carries a file capability, and a process given one refuses to
        // start as root; a copy carries none.
        const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
        if (installed.isEmpty()) {
            error_ = "kwin_wayland is missing (the Debian package kwin-wayland)";
            return false;
        }
        const std::string copy = dir_ + "/kwin_wayland";
        std::error_code failed;
        std::filesystem::copy_file(installed.toStdString(), copy, failed);
        if (failed) {
            error_ = "cannot copy kwin_wayland: " + failed.message();
            return false;
        }
        argv = {copy,
                "--x11-display",
                xvfb_,
                "--width",
                width,
                "--height",
                height,
                "--socket",
                socket_,
                "--xwayland",
                "--no-lockscreen",
                "--no-global-shortcuts",
                "--no-kactivities",
                backdrop};
        // Its QPainter compositing, as on a machine without OpenGL.
        environment.emplace_back("KWIN_COMPOSE", "Q");
        break;
    }
    case Compositor::kWeston: {
        std::ofstream ini(dir_ + "/weston.ini");
        ini << "[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
               "animation=none\nstartup-animation=none\nclose-animation=none\n"
               "focus-animation=none\n[autolaunch]\npath="
            << backdrop << "\n";
        if (!ini) {
            error_ = "cannot write weston.ini";
            return false;
        }
        argv = {"weston",
                "--backend=x11-backend.so",
                "--use-pixman",
                "--xwayland",
                "--socket=" + socket_,
                "--width=" + width,
                "--height=" + height,
                "--config=" + dir_ + "/weston.ini"};
        break;
    }
    }
    std::vector<const char*> args;
    for (const std::string& a : argv)
        args.push_back(a.c_str());
    args.push_back(nullptr);
    compositor_ = spawn(args.data(), log, environment);
    return true;
}

std::vector<std::string> DesktopSession::backdropLines() const {
    std::vector<std::string> lines;
    std::ifstream report(dir_ + "/backdrop.log");
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    return lines;
}

bool DesktopSession::backdropSaid(const std::string& wanted, bool start) {
    const std::vector<std::string> lines = backdropLines();
    for (std::size_t i = seen_; i < lines.size(); ++i) {
        if (start ? lines[i].rfind(wanted, 0) == 0 : lines[i] == wanted) {
            seen_ = i + 1;
            return true;
        }
    }
    return false;
}

std::string DesktopSession::backdropSawSince() const {
    const std::vector<std::string> lines = backdropLines();
    std::string text;
    for (std::size_t i = seen_; i < lines.size(); ++i)
        text += lines[i] + "; ";
    return text;
}

DesktopSession::Environment DesktopSession::clientEnvironment() const {
    return session_;
}

QImage DesktopSession::screenshot() {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, kScreenWidth,
                              kScreenHeight, AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage shot(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
        for (int x = 0; x < kScreenWidth; ++x)
            line[x] = 0xFF000000 | static_cast<QRgb>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return shot;
}

bool DesktopSession::showBackdrop(int variant, const QRect& except) {
    if (variant != variant_ && backdrop_ > 0) {
        kill(backdrop_, SIGUSR1);
        variant_ = variant;
    }
    return waitFor([&] { return showsPattern(screenshot(), variant_, except); }, 20);
}

bool DesktopSession::launch(const std::string& program) {
    const char* argv[] = {program.c_str(), nullptr};
    program_ = spawn(argv, dir_ + "/zelp.log", clientEnvironment());
    // Shown once the screen has changed and two screenshots in a row agree.
    QImage last;
    const bool shown = waitFor(
        [&] {
            const QImage shot = screenshot();
            const bool still = !shot.isNull() && shot == last && !showsPattern(shot, variant_, {});
            last = shot;
            return still || !running(program_);
        },
        30);
    if (!shown || !running(program_)) {
        error_ = "the game's window did not appear; see " + dir_ + "/zelp.log";
        return false;
    }
    return true;
}

void DesktopSession::stop() {
    endChild(program_);
}

bool DesktopSession::onXWayland(const std::string& title, bool& found) {
    if (run({"xwininfo", "-root", "-tree"}, clientEnvironment()) != 0) {
        error_ = "XWayland cannot be reached; see " + dir_ + "/xwininfo.log";
        return false;
    }
    QFile tree(QString::fromStdString(dir_ + "/xwininfo.log"));
    if (!tree.open(QIODevice::ReadOnly))
        return false;
    found = tree.readAll().contains(QByteArray::fromStdString("\"" + title + "\""));
    return true;
}

bool DesktopSession::knownWindows(std::vector<KnownWindow>& windows) {
    if (kind_ != Compositor::kKWin) {
        error_ = std::string(NameOf(kind_)) + " offers no way to ask which entry a window has";
        return false;
    }
    // A script KWin runs prints each window to KWin's log, one tagged line each and a last one
    // that says the list is complete. KWin 6 lists windows with windowList, 5 with clientList.
    const std::string number = std::to_string(++scriptsRun_);
    const std::string tag = "zelp-window-" + number;
    const std::string path = dir_ + "/windows" + number + ".js";
    std::string text = "var list = typeof workspace.windowList === 'function'";
    text += " ? workspace.windowList() : workspace.clientList();\n";
    text += "for (var i = 0; i < list.length; ++i)\n";
    text += "    print('" + tag + "\\t' + list[i].caption + '\\t' + list[i].desktopFileName);\n";
    text += "print('" + tag + "-end');\n";
    std::ofstream script(path);
    script << text;
    script.close();
    if (!script) {
        error_ = "cannot write " + path;
        return false;
    }
    const auto call = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"dbus-send", "--print-reply", "--dest=org.kde.KWin"});
        return run(argv, clientEnvironment()) == 0;
    };
    const std::string load = "org.kde.kwin.Scripting.loadScript";
    const bool started = call({"/Scripting", load, "string:" + path, "string:windows" + number}) &&
                         call({"/Scripting", "org.kde.kwin.Scripting.start"});
    if (!started) {
        error_ = "KWin's scripting cannot be reached; see " + dir_ + "/dbus-send.log";
        return false;
    }
    const std::string log = dir_ + "/" + NameOf(kind_) + ".log";
    std::vector<std::string> lines;
    const bool complete = waitFor(
        [&] {
            lines.clear();
            std::ifstream file(log);
            bool end = false;
            for (std::string line; std::getline(file, line);) {
                const std::size_t at = line.find(tag);
                if (at == std::string::npos)
                    continue;
                const std::string rest = line.substr(at + tag.size());
                end |= rest == "-end";
                if (rest.starts_with('\t'))
                    lines.push_back(rest.substr(1));
            }
            return end;
        },
        10);
    if (!complete) {
        error_ = "KWin ran no script that listed its windows; see " + log;
        return false;
    }
    windows.clear();
    for (const std::string& line : lines) {
        const std::size_t tab = std::min(line.find('\t'), line.size());
        KnownWindow window;
        window.title = line.substr(0, tab);
        window.desktopEntry = line.substr(std::min(tab + 1, line.size()));
        windows.push_back(window);
    }
    return true;
}

bool DesktopSession::movePointer(QPoint p) {
    // A pointer that jumps into weston's window is seen there only once it moves within it, so
    // it arrives a pixel above the place and then takes the last step.
    const std::string x = std::to_string(p.x());
    return run({"xdotool", "mousemove", "--sync", x, std::to_string(p.y() - 1), "mousemove",
                "--sync", x, std::to_string(p.y())},
               {{"DISPLAY", xvfb_}}) == 0;
}

bool DesktopSession::click() {
    return run({"xdotool", "click", "1"}, {{"DISPLAY", xvfb_}}) == 0;
}

bool DesktopSession::parkPointer() {
    const QPoint corner = parkingCorner().center();
    return movePointer(corner) && backdropSawPointer(corner);
}

bool DesktopSession::backdropSawPointer(QPoint p, int seconds) {
    const std::string at = std::to_string(p.x()) + " " + std::to_string(p.y());
    return waitFor([&] { return backdropSaid("pointer " + at); }, seconds);
}

bool DesktopSession::backdropPressed(QPoint p) {
    const std::string at = std::to_string(p.x()) + " " + std::to_string(p.y());
    return waitFor([&] { return backdropSaid("press " + at); }, 10);
}

} // namespace zelp::test
