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
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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

// Ends a child and every process it started (kept in its process group): GNOME Shell's viewer
// is the shell's own child and would outlive the shell, which does not end it.
void endGroup(pid_t& leader) {
    if (leader <= 0)
        return;
    kill(-leader, SIGTERM);
    const auto ended = [&] {
        waitpid(leader, nullptr, WNOHANG);
        return kill(-leader, 0) != 0;
    };
    if (!DesktopSession::waitFor(ended, 10)) {
        kill(-leader, SIGKILL);
        DesktopSession::waitFor(ended, 10);
    }
    leader = -1;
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

// GNOME Shell's development kit: its viewer window, whose virtual monitor follows its size.
constexpr const char* kViewerTitle = "Mutter Development Kit";
// The Xvfb GNOME Shell's viewer opens on, with room for the viewer's frame and, below it, for
// the pointer to rest outside the viewer.
constexpr QSize kViewerScreen(1600, 1200);

// The first line of a program's --version, or the program's name where it gives none.
std::string VersionOf(const std::string& program) {
    const std::string said = OutputOf(program + " --version");
    const std::string line = said.substr(0, said.find('\n'));
    return line.empty() ? program : line;
}

bool Offers(const std::string& program, const std::string& option) {
    return OutputOf(program + " --help").find(option) != std::string::npos;
}

bool Installed(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

// GNOME Shell answers org.gnome.Shell.Introspect only in its unsafe mode, which GNOME 50 no longer
// lets a session turn on; this extension of the session's own tells over the session bus which
// app the shell's window tracker gives each window: an installed entry's id, or "window:N" for
// a window it pairs with none. One line per window, its title and that id, a tab between them.
// It also tells the size of the shell's monitor and of the part its top bar leaves to windows,
// and whether the shell is still starting up: until then it clips the windows to the monitor as
// it was when the shell started.
constexpr const char* kWindowListerId = "window-lister@zelp.github.io";
constexpr const char* kWindowListerPath = "/io/github/zelp/WindowLister";
constexpr const char* kWindowLister = R"(
import Gio from 'gi://Gio';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const kInterface = `<node><interface name="io.github.zelp.WindowLister">
    <method name="List"><arg type="s" direction="out"/></method>
    <method name="Monitor"><arg type="s" direction="out"/></method>
</interface></node>`;

export default class WindowLister extends Extension {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(kInterface, this);
        this._object.export(Gio.DBus.session, '/io/github/zelp/WindowLister');
    }

    disable() {
        this._object.unexport();
        this._object = null;
    }

    List() {
        const tracker = Shell.WindowTracker.get_default();
        return global.display.list_all_windows().map(window => {
            const app = tracker.get_window_app(window);
            return `${window.get_title()}\t${app ? app.get_id() : ''}`;
        }).join('\n');
    }

    Monitor() {
        const monitor = global.display.get_primary_monitor();
        const size = global.display.get_monitor_geometry(monitor);
        const workArea = global.workspace_manager.get_active_workspace()
            .get_work_area_for_monitor(monitor);
        const startingUp = global.window_group.has_clip ? 1 : 0;
        return `${size.width}x${size.height} ${workArea.width}x${workArea.height} ${startingUp}`;
    }
}
)";

} // namespace

std::string WhyNotNested(Compositor compositor) {
    switch (compositor) {
    case Compositor::kMutter:
        if (Installed("mutter") && !Offers("mutter", "--nested"))
            return VersionOf("mutter") +
                   " has no --nested mode; GNOME is tested through GNOME Shell's development kit";
        return "";
    case Compositor::kGnomeShell:
        if (!Installed("gnome-shell"))
            return "gnome-shell is not installed (GNOME Shell is tested where it has a "
                   "development kit, from GNOME 50 on Debian testing)";
        if (!Offers("gnome-shell", "--devkit"))
            return VersionOf("gnome-shell") + " has no --devkit; GNOME is tested through mutter "
                                              "nested on the X server there";
        if (!std::filesystem::exists("/usr/libexec/mutter-devkit"))
            return "the development kit's viewer /usr/libexec/mutter-devkit is missing (the "
                   "Debian package mutter-dev-bin)";
        for (const char* needed : {"pipewire", "wireplumber"}) {
            if (!Installed(needed))
                return std::string(needed) + " is not installed, and GNOME Shell's viewer needs it";
        }
        return "";
    case Compositor::kKWin:
    case Compositor::kWeston:
        return "";
    }
    return "";
}

const char* NameOf(Compositor compositor) {
    switch (compositor) {
    case Compositor::kMutter:
        return "mutter";
    case Compositor::kKWin:
        return "kwin_wayland";
    case Compositor::kWeston:
        return "weston";
    case Compositor::kGnomeShell:
        return "gnome-shell";
    }
    return "";
}

DesktopSession::DesktopSession(Compositor compositor, const std::string& backdrop,
                               const InstalledGame& game)
    : kind_(compositor) {
    char pattern[] = "/tmp/zelp-desktop-XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = "cannot make a runtime folder";
        return;
    }
    dir_ = pattern;
    socket_ = "zelp-" + std::to_string(getpid());

    xvfbSize_ = compositor == Compositor::kGnomeShell
                    ? kViewerScreen
                    : QSize(kScreenWidth, kScreenHeight + kParkingStrip);
    const std::string size =
        std::to_string(xvfbSize_.width()) + "x" + std::to_string(xvfbSize_.height()) + "x24";
    server_ = std::make_unique<PrivateX>(size);
    if (!server_->ready()) {
        error_ = server_->error();
        return;
    }
    xvfb_ = server_->name();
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
    const QPoint offOutput(xvfbSize_.width() / 2, xvfbSize_.height() - kParkingStrip / 2);
    if (!moveRawPointer(offOutput)) {
        error_ = "xdotool cannot move the pointer (is the xdotool package installed?)";
        return;
    }
    if (!game.entry.empty() && !install(game))
        return;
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
    if (compositor == Compositor::kGnomeShell && !findScreen()) {
        error_ = "GNOME Shell does not show the backdrop alone (is it still in its overview?); "
                 "see " +
                 log;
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
        if (!seen && !moveRawPointer(offOutput))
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
    endGroup(compositor_);
    // Started by the compositor, the backdrop is in its group, and on GNOME Shell it is the
    // session's own child.
    if (kind_ == Compositor::kGnomeShell)
        endChild(backdrop_);
    endChild(wireplumber_);
    endChild(pipewire_);
    endChild(systemBus_);
    endChild(busDaemon_);
    if (display_)
        XCloseDisplay(display_);
    server_.reset();
    if (!dir_.empty())
        std::filesystem::remove_all(dir_);
}

pid_t DesktopSession::spawn(const char* const* argv, const std::string& output,
                            const Environment& extra, bool group) {
    const pid_t pid = StartChild(argv, [&] {
        if (group)
            setpgid(0, 0);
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
    // Set on both sides, so that the group is there before either goes on.
    if (group && pid > 0)
        setpgid(pid, pid);
    return pid;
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
    case Compositor::kGnomeShell:
        return startGnomeShell(backdrop, environment);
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
    compositor_ = spawn(args.data(), log, environment, true);
    return true;
}

bool DesktopSession::startGnomeShell(const std::string& backdrop, const Environment& environment) {
    const std::string log = dir_ + "/gnome-shell.log";
    // The shell reads its settings from a file: no animations, and no banner over the screen
    // (it tells a session run as root that it runs as root).
    std::filesystem::create_directories(dir_ + "/config/glib-2.0/settings");
    std::ofstream settings(dir_ + "/config/glib-2.0/settings/keyfile");
    settings << "[org/gnome/desktop/interface]\nenable-animations=false\n"
                "[org/gnome/desktop/notifications]\nshow-banners=false\n"
                "[org/gnome/shell]\nenabled-extensions=['"
             << kWindowListerId << "']\ndisable-extension-version-validation=true\n";
    settings.close();
    if (!settings) {
        error_ = "cannot write GNOME's settings";
        return false;
    }
    const std::string extension = dir_ + "/data/gnome-shell/extensions/" + kWindowListerId;
    std::filesystem::create_directories(extension);
    std::ofstream metadata(extension + "/metadata.json");
    metadata << "{\"uuid\": \"" << kWindowListerId << "\", \"name\": \"zElp's window lister\", "
             << "\"description\": \"Tells zElp's tests which app each window is\", "
             << "\"shell-version\": [\"50\"]}\n";
    metadata.close();
    std::ofstream lister(extension + "/extension.js");
    lister << kWindowLister;
    lister.close();
    if (!metadata || !lister) {
        error_ = "cannot write GNOME Shell's extension into " + extension;
        return false;
    }
    // Without a system bus the shell ends as it starts; one that offers none of the system's
    // services is enough.
    const char* bus[] = {"dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr};
    std::string systemBus;
    systemBus_ = StartAnnouncing(bus, systemBus);
    if (systemBus.empty()) {
        error_ = "no bus to stand for the system bus";
        return false;
    }
    // The viewer shows the shell's monitor as a screen cast, which pipewire carries and
    // wireplumber connects.
    const char* pipewire[] = {"pipewire", nullptr};
    pipewire_ = spawn(pipewire, dir_ + "/pipewire.log", {});
    if (!waitFor([&] { return std::filesystem::exists(dir_ + "/pipewire-0"); }, 30)) {
        error_ = "pipewire did not start; see " + dir_ + "/pipewire.log";
        return false;
    }
    const char* wireplumber[] = {"wireplumber", nullptr};
    wireplumber_ = spawn(wireplumber, dir_ + "/wireplumber.log", {});

    Environment shell = environment;
    shell.insert(shell.end(), {{"DBUS_SYSTEM_BUS_ADDRESS", systemBus},
                               {"LIBGL_ALWAYS_SOFTWARE", "1"},
                               {"GSETTINGS_BACKEND", "keyfile"}});
    const std::string display = "--wayland-display=" + socket_;
    const char* argv[] = {"gnome-shell", "--devkit", display.c_str(), "--no-x11", nullptr};
    compositor_ = spawn(argv, log, shell, true);

    // The viewer's monitor grows with its window: the top bar above, the screen below.
    Window viewer = 0;
    waitFor(
        [&] {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                           &count)) {
                for (unsigned int i = 0; i < count && !viewer; ++i) {
                    char* name = nullptr;
                    if (XFetchName(display_, children[i], &name) && name) {
                        if (std::string(name) == kViewerTitle)
                            viewer = children[i];
                        XFree(name);
                    }
                }
                XFree(children);
            }
            return viewer != 0 || !running(compositor_);
        },
        90);
    if (!viewer) {
        error_ = "GNOME Shell's viewer did not open; see " + log;
        return false;
    }
    if (!waitFor([&] { return std::filesystem::exists(dir_ + "/" + socket_); }, 90)) {
        error_ = "GNOME Shell did not open its Wayland display; see " + log;
        return false;
    }
    // The viewer's monitor takes its window's size less the window's own parts (its header bar
    // and border), and the shell's top bar takes its own part of the monitor. The sizes are read
    // from the shell itself, through its extension, as they are at that moment: a client's
    // paints come late under load, the first before the top bar has taken its room and each
    // after one a monitor behind.
    const auto windowSize = [this, viewer] {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, viewer, &attributes) ||
            attributes.map_state != IsViewable)
            return QSize();
        return QSize(attributes.width, attributes.height);
    };
    const auto resize = [&](QSize size) {
        XResizeWindow(display_, viewer, static_cast<unsigned int>(size.width()),
                      static_cast<unsigned int>(size.height()));
        XFlush(display_);
    };
    QSize monitor, workArea;
    const auto read = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return shellMonitor(monitor, workArea) || !running(compositor_);
    };
    // The viewer opens a small window of its own first and sizes it to hold the monitor it
    // asks for once the shell has made it; the top bar takes its room once the shell has laid
    // it out. The monitor is sized only once the shell has started up: a change before then
    // leaves the windows clipped to the monitor's first size for good, the part below it empty.
    const auto holds = [&] {
        const QSize window = windowSize();
        return read() && monitor.height() > workArea.height() &&
               window.width() >= monitor.width() && window.height() > monitor.height();
    };
    if (!waitFor([&] { return holds() || !running(compositor_); }, 90) || !running(compositor_)) {
        error_ = "GNOME Shell did not report its monitor; see " + log + " and " + dir_ +
                 "/dbus-send.log";
        return false;
    }
    const QSize topBar = monitor - workArea;
    const QSize wanted = QSize(kScreenWidth, kScreenHeight) + topBar;
    QSize frame = windowSize() - monitor;
    for (int tries = 0; tries < 5 && monitor != wanted; ++tries) {
        const QSize before = monitor;
        // The monitor takes a new size only once the viewer's stream runs, and a request made
        // before then is lost until the window changes again: a smaller size first makes sure
        // this one is a change.
        if (tries > 0) {
            resize(wanted + frame - QSize(0, 40));
            waitFor([&] { return read() && monitor != before; }, 10);
        }
        resize(wanted + frame);
        waitFor([&] { return read() && monitor == wanted; }, 20);
        // The window's parts are known again from a monitor that has taken the window's size.
        const QSize window = windowSize();
        if (monitor != wanted && monitor != before && window.isValid())
            frame = window - monitor;
    }
    if (monitor != wanted) {
        error_ = "GNOME Shell's monitor did not take the size " + std::to_string(wanted.width()) +
                 "x" + std::to_string(wanted.height()) + " (it is " +
                 std::to_string(monitor.width()) + "x" + std::to_string(monitor.height()) +
                 "); see " + log;
        return false;
    }
    // Started on the monitor as it stays, the backdrop is maximised once, to the screen: one
    // started before has to follow each change, and does so late or not at all under load.
    const char* client[] = {backdrop.c_str(), nullptr};
    backdrop_ = spawn(client, dir_ + "/backdrop-output.log",
                      {{"WAYLAND_DISPLAY", socket_}, {"DISPLAY", xvfb_}});
    return true;
}

bool DesktopSession::shellMonitor(QSize& monitor, QSize& workArea) {
    if (run({"dbus-send", "--print-reply", "--dest=org.gnome.Shell", kWindowListerPath,
             "io.github.zelp.WindowLister.Monitor"},
            {}) != 0)
        return false;
    std::ifstream reply(dir_ + "/dbus-send.log");
    const std::string text{std::istreambuf_iterator<char>(reply), {}};
    int width = 0, height = 0, areaWidth = 0, areaHeight = 0, startingUp = 0;
    const std::size_t begin = text.find("string \"");
    if (begin == std::string::npos ||
        std::sscanf(text.c_str() + begin + 8, "%dx%d %dx%d %d", &width, &height, &areaWidth,
                    &areaHeight, &startingUp) != 5)
        return false;
    monitor = QSize(width, height);
    workArea = QSize(areaWidth, areaHeight);
    return startingUp == 0;
}

bool DesktopSession::findScreen() {
    // Keys go where the pointer is, here over the viewer, which passes them in.
    if (!moveRawPointer({xvfbSize_.width() / 3, xvfbSize_.height() / 3}))
        return false;
    const int spareX = xvfbSize_.width() - kScreenWidth;
    const int spareY = xvfbSize_.height() - kScreenHeight;
    bool foundBefore = false;
    for (int tries = 0; tries < 10; ++tries) {
        const auto width = static_cast<unsigned int>(xvfbSize_.width());
        const auto height = static_cast<unsigned int>(xvfbSize_.height());
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height,
                                  AllPlanes, ZPixmap);
        if (!image)
            return false;
        const auto matches = [&](int ox, int oy, int x, int y) {
            return (0xFF000000 | static_cast<QRgb>(XGetPixel(image, ox + x, oy + y) & 0xFFFFFF)) ==
                   DesktopPixel(x, y);
        };
        // The pattern repeats every 16 pixels, but only at one place does the whole screen fit
        // in the viewer's monitor.
        bool found = false;
        for (int oy = 0; oy <= spareY && !found; ++oy) {
            for (int ox = 0; ox <= spareX && !found; ++ox) {
                found = matches(ox, oy, 0, 0) && matches(ox, oy, kScreenWidth - 1, 0) &&
                        matches(ox, oy, 0, kScreenHeight - 1) &&
                        matches(ox, oy, kScreenWidth - 1, kScreenHeight - 1) &&
                        matches(ox, oy, kScreenWidth / 2, kScreenHeight / 2 + 7);
                if (found)
                    origin_ = {ox, oy};
            }
        }
        XDestroyImage(image);
        if (found && foundBefore)
            return true;
        // The shell starts in its overview, which a player leaves with Escape; it may open the
        // overview only after the screen has shown the backdrop alone for a moment.
        if (!found)
            run({"xdotool", "key", "Escape"}, {{"DISPLAY", xvfb_}});
        foundBefore = found;
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    return false;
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
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), origin_.x(), origin_.y(),
                              kScreenWidth, kScreenHeight, AllPlanes, ZPixmap);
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

bool DesktopSession::install(const InstalledGame& game) {
    const std::filesystem::path data = dir_ + "/data";
    std::ifstream in(game.entry);
    const std::string name = std::filesystem::path(game.entry).filename();
    const std::string id = name.substr(0, name.rfind(".desktop"));
    std::filesystem::create_directories(data / "applications");
    std::ofstream out(data / "applications" / name);
    // The package's entry starts the program by its name on the path; here it is the one built.
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Exec=") || line.starts_with("TryExec="))
            line = line.substr(0, line.find('=') + 1) + game.program;
        out << line << "\n";
    }
    out.close();
    if (!in.eof() || !out) {
        error_ = "cannot install the menu entry " + game.entry;
        return false;
    }
    std::error_code failed;
    for (const auto& file : std::filesystem::directory_iterator(game.icons, failed)) {
        const std::string icon = file.path().filename();
        std::filesystem::path folder;
        if (icon == "zelp.svg") {
            folder = data / "icons/hicolor/scalable/apps";
        } else if (icon.starts_with("zelp") && icon.ends_with(".png")) {
            const std::string size = icon.substr(4, icon.size() - 8);
            folder = data / "icons/hicolor" / (size + "x" + size) / "apps";
        } else {
            continue;
        }
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(file.path(), folder / (id + file.path().extension().string()),
                                   failed);
        if (failed)
            break;
    }
    if (failed) {
        error_ = "cannot install the icons from " + game.icons + ": " + failed.message();
        return false;
    }
    return true;
}

bool DesktopSession::knownToGnomeShell(std::vector<KnownWindow>& windows) {
    // The shell loads its extensions once it has started; until then the object is not there.
    const std::string reply = dir_ + "/dbus-send.log";
    const bool answered = waitFor(
        [&] {
            return run({"dbus-send", "--print-reply", "--dest=org.gnome.Shell", kWindowListerPath,
                        "io.github.zelp.WindowLister.List"},
                       clientEnvironment()) == 0;
        },
        20);
    if (!answered) {
        error_ = "GNOME Shell's window lister does not answer (did the shell load the extension "
                 "in " +
                 dir_ + "/data/gnome-shell/extensions?); see " + reply + " and " + dir_ +
                 "/gnome-shell.log";
        return false;
    }
    std::ifstream file(reply);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const std::size_t begin = text.find("string \"");
    const std::size_t end = text.rfind('"');
    if (begin == std::string::npos || end < begin + 8) {
        error_ = "GNOME Shell's window lister gave no list; see " + reply;
        return false;
    }
    windows.clear();
    std::istringstream lines(text.substr(begin + 8, end - begin - 8));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = std::min(line.find('\t'), line.size());
        KnownWindow window;
        window.title = line.substr(0, tab);
        window.desktopEntry = line.substr(std::min(tab + 1, line.size()));
        if (window.desktopEntry.ends_with(".desktop"))
            window.desktopEntry.resize(window.desktopEntry.size() - 8);
        windows.push_back(window);
    }
    return true;
}

bool DesktopSession::knownWindows(std::vector<KnownWindow>& windows) {
    if (kind_ == Compositor::kGnomeShell)
        return knownToGnomeShell(windows);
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
    return moveRawPointer(origin_ + p);
}

bool DesktopSession::moveRawPointer(QPoint p) {
    // A pointer that jumps into weston's window is seen there only once it moves within it, so
    // it arrives a little above the place and then takes the last step: a pixel, or on GNOME
    // Shell's viewer a few, in a move of its own once the viewer has taken the first. Just after
    // the pointer has come in from outside it, the viewer passes on places one pixel up and left
    // of where they are; moves within it later arrive where they are.
    const Environment on = {{"DISPLAY", xvfb_}};
    const std::string x = std::to_string(p.x());
    const std::string y = std::to_string(p.y());
    if (origin_.isNull())
        return run({"xdotool", "mousemove", "--sync", x, std::to_string(p.y() - 1), "mousemove",
                    "--sync", x, y},
                   on) == 0;
    if (run({"xdotool", "mousemove", "--sync", x, std::to_string(p.y() - 16)}, on) != 0)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return run({"xdotool", "mousemove", "--sync", x, y}, on) == 0;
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
