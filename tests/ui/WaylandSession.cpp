// The private weston session for the Wayland end-to-end tests.
#include "WaylandSession.h"

#include "ChildProcess.h"
#include "DesktopPattern.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zelp::test {

namespace {

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// True while less than seconds have passed since since.
bool within(std::chrono::steady_clock::time_point since, int seconds) {
    return std::chrono::steady_clock::now() - since < std::chrono::seconds(seconds);
}

// Built at the full screen size, so the tiled background shows it exactly once and a screenshot of
// the bare desktop can equal it pixel for pixel.
QImage desktopPattern() {
    return DesktopPattern(WaylandSession::kScreenWidth, WaylandSession::kScreenHeight);
}

// Blocks until the child ends and gives its exit code, or -1 when it did not exit normally, such
// as when a signal ended it, so callers count only a plain exit 0 as success.
int exitOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Finds the accessible of a name in every application on the bus and runs its first action.
constexpr const char* kPressScript = R"(
import sys, time, pyatspi
def find(node):
    for child in node:
        if child is None:
            continue
        if child.name == sys.argv[1]:
            return child
        found = find(child)
        if found:
            return found
for attempt in range(100):
    for app in pyatspi.Registry.getDesktop(0):
        found = app and find(app)
        if found:
            found.queryAction().doAction(0)
            sys.exit(0)
    time.sleep(0.1)
sys.exit(1)
)";

} // namespace

// Builds the session in order: runtime folder, weston and its desktop, session bus, then the
// protocol logger. Any early return leaves ready_ false, and later steps rely on the folder and
// socket set up by earlier ones.
WaylandSession::WaylandSession() {
    // mkdtemp replaces the XXXXXX in place, so pattern holds the new folder's name afterwards.
    char pattern[] = "/tmp/zelp-weston-XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = "cannot make a runtime folder";
        return;
    }
    dir_ = pattern;
    // The folder becomes each child's XDG_RUNTIME_DIR and holds the compositor's socket, so only
    // this user may use it.
    chmod(dir_.c_str(), 0700);
    // The process id in the socket name keeps test processes running at once on separate sockets.
    socket_ = "zelp-" + std::to_string(getpid());
    const std::string background = dir_ + "/desktop.png";
    desktopPattern().save(QString::fromStdString(background));
    QFile ini(QString::fromStdString(dir_ + "/weston.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        error_ = "cannot write weston.ini";
        return;
    }
    // No idle blanking, panel, lock screen or animations, so a screenshot shows just the
    // background and the windows, without fades in progress.
    ini.write(("[core]\nidle-time=0\n[shell]\nbackground-image=" + background +
               "\nbackground-type=tile\npanel-position=none\nlocking=false\nanimation=none\n"
               "startup-animation=none\nclose-animation=none\n")
                  .c_str());
    ini.close();

    const std::string config = "--config=" + dir_ + "/weston.ini";
    const std::string socket = "--socket=" + socket_;
    const std::string width = "--width=" + std::to_string(kScreenWidth);
    const std::string height = "--height=" + std::to_string(kScreenHeight);
    // The headless back end with the pixman renderer needs no display or GPU; --debug is needed by
    // the weston-screenshooter and weston-debug clients started later.
    const char* weston[] = {"weston",       "--backend=headless-backend.so",
                            "--use-pixman", "--debug",
                            socket.c_str(), width.c_str(),
                            height.c_str(), config.c_str(),
                            nullptr};
    weston_ = spawn(weston, dir_ + "/weston.log");
    // The desktop is drawn by the shell's own client a moment after the socket opens.
    for (const auto start = std::chrono::steady_clock::now();
         within(start, 15) && desktop_.isNull();) {
        pause(100);
        if (access((dir_ + "/" + socket_).c_str(), F_OK) != 0)
            continue;
        const QImage shot = screenshot();
        if (!shot.isNull() && shot == desktopPattern())
            desktop_ = shot;
    }
    if (desktop_.isNull()) {
        error_ = "weston did not show its desktop (are weston and its headless back end "
                 "installed?); see " +
                 dir_ + "/weston.log";
        return;
    }

    // dbus-daemon prints its address on descriptor 3; spawn makes the announcement descriptor 3 in
    // the child, and line() reads what was printed.
    Announcement address;
    if (!address.open())
        return;
    const char* bus[] = {"dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr};
    // bus_ is still empty here, so the daemon itself gets no DBUS_SESSION_BUS_ADDRESS; every child
    // spawned after it does.
    bus_daemon_ = spawn(bus, dir_ + "/bus.log", {}, &address);
    bus_ = address.line();
    if (bus_.empty()) {
        error_ = "no session bus (is dbus installed?)";
        return;
    }
    const char* proto[] = {"weston-debug", "proto", nullptr};
    // Writes every client's requests to proto.log, which gameWindow replays to find the game's
    // input region and app id.
    protocolLog_ = spawn(proto, dir_ + "/proto.log");
    ready_ = true;
}

// Ends the game first, then the helpers in reverse order of start, weston last since the others
// connect to it, and removes the folder with its logs.
WaylandSession::~WaylandSession() {
    stop();
    EndChild(protocolLog_);
    EndChild(bus_daemon_);
    EndChild(weston_);
    if (!dir_.empty())
        QDir(QString::fromStdString(dir_)).removeRecursively();
}

// Every child is pointed at this session: its runtime folder and socket, and the bus once known.
// DISPLAY and QT_QPA_PLATFORM are removed so a Qt program uses Wayland rather than X11 or the
// offscreen platform. The extra variables are set last, so they override the rest.
pid_t WaylandSession::spawn(const char* const* argv, const std::string& output,
                            const Environment& extra, Announcement* announcement) {
    return StartChild(argv, [&] {
        if (announcement)
            announcement->becomeDescriptor3();
        SendOutputTo(output.c_str());
        chdir(dir_.c_str());
        unsetenv("DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
        if (!bus_.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
        for (const auto& [name, value] : extra)
            setenv(name.c_str(), value.c_str(), 1);
    });
}

// Gives a null image when the shooter fails or leaves other than exactly one PNG. The RGB32
// conversion lets shots be compared with one another and with desktop_.
QImage WaylandSession::screenshot() {
    // The shooter names its file after the second it was taken in; a fresh folder holds it.
    const QString shots = QString::fromStdString(dir_ + "/shots");
    QDir(shots).removeRecursively();
    QDir().mkpath(shots);
    const std::string script = "cd " + shots.toStdString() + " && exec weston-screenshooter";
    const char* shooter[] = {"sh", "-c", script.c_str(), nullptr};
    if (exitOf(spawn(shooter, dir_ + "/shooter.log")) != 0)
        return {};
    const QStringList files = QDir(shots).entryList({QStringLiteral("*.png")});
    if (files.size() != 1)
        return {};
    return QImage(shots + QLatin1Char('/') + files.front()).convertToFormat(QImage::Format_RGB32);
}

// Accessibility is forced on so press can find buttons over AT-SPI, and the scale goes to Qt as
// QT_SCALE_FACTOR.
bool WaylandSession::launch(const std::string& program, int scale) {
    const char* argv[] = {program.c_str(), nullptr};
    program_ = spawn(
        argv, dir_ + "/zelp.log",
        {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"QT_SCALE_FACTOR", std::to_string(scale)}});
    // Shown once two screenshots in a row agree and the window has taken its input region.
    QImage last;
    for (const auto start = std::chrono::steady_clock::now(); within(start, 15);) {
        pause(100);
        const QImage shot = screenshot();
        // The shot must differ from the bare desktop and equal the previous one, and the log must
        // already hold a non-empty input region; a null shot still replaces last, so the next try
        // cannot match it.
        if (!shot.isNull() && shot != desktop_ && shot == last && !inputRegion().isEmpty())
            return true;
        last = shot;
    }
    error_ = "the game's window did not appear; see " + dir_ + "/zelp.log";
    return false;
}

// Ends only the game; compositor, bus and logger stay up for the next launch.
void WaylandSession::stop() {
    EndChild(program_);
}

// The script searches every application up to 100 times, 0.1 s apart, and exits 0 only after
// running the first action of the first accessible with that name. The pause follows whether or
// not it succeeded.
bool WaylandSession::press(const std::string& name) {
    const char* python[] = {"/usr/bin/python3", "-c", kPressScript, name.c_str(), nullptr};
    const bool pressed = exitOf(spawn(python, dir_ + "/press.log")) == 0;
    // The game repaints before it returns to its loop; the compositor shows it a frame later.
    pause(300);
    return pressed;
}

QRegion WaylandSession::inputRegion() const {
    return gameWindow().input;
}

std::string WaylandSession::appId() const {
    return gameWindow().appId;
}

WaylandSession::GameWindow WaylandSession::gameWindow() const {
    QFile file(QString::fromStdString(dir_ + "/proto.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines read "client 0x... rq interface@id.request(arguments)"; ids are the client's own.
    // Weston 14 (Debian 13) puts "(PID n) " before "rq", weston 10 (Debian 12) does not.
    static const QRegularExpression line(
        QStringLiteral(R"(client (\S+) (?:\(PID \d+\) )?rq (\w+)@(\d+)\.(\w+)\((.*)\)$)"));
    static const QRegularExpression number(QStringLiteral(R"(-?\d+)"));
    struct Client {
        std::map<QString, QRegion> regions;   // wl_region id: its area so far
        std::map<QString, QRegion> input;     // wl_surface id: its input region
        std::map<QString, QString> surfaceOf; // xdg_surface or xdg_toplevel id: wl_surface id
        std::map<QString, QString> appIds;    // wl_surface id: its toplevel's app id
        QString game;                         // the wl_surface of the toplevel titled zElp
    };
    std::map<QString, Client> clients;
    QString gameClient;
    auto ids = [](const QString& arguments) {
        QStringList found;
        for (const auto& m : QRegularExpression(QStringLiteral(R"(@(\d+))")).globalMatch(arguments))
            found << m.captured(1);
        return found;
    };
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        const auto m = line.match(text);
        if (!m.hasMatch())
            continue;
        const QString interface = m.captured(2), id = m.captured(3), request = m.captured(4);
        const QString arguments = m.captured(5);
        const QStringList argumentIds = ids(arguments);
        // A client's first request; an ended client's address may come back for a new one.
        if (request == QLatin1String("get_registry") && argumentIds.value(0) == QLatin1String("2"))
            clients.erase(m.captured(1));
        Client& client = clients[m.captured(1)];
        if (request == QLatin1String("create_region") && !argumentIds.isEmpty()) {
            client.regions[argumentIds[0]] = {};
        } else if (interface == QLatin1String("wl_region") && request == QLatin1String("add")) {
            QList<int> v;
            for (const auto& n : number.globalMatch(arguments))
                v << n.captured().toInt();
            if (v.size() == 4)
                client.regions[id] += QRect(v[0], v[1], v[2], v[3]);
        } else if (request == QLatin1String("set_input_region")) {
            // A set_input_region with no region id stores an empty region; an unseen id also
            // yields an empty one, through operator[].
            client.input[id] = argumentIds.isEmpty() ? QRegion() : client.regions[argumentIds[0]];
        } else if (request == QLatin1String("get_xdg_surface") && argumentIds.size() == 2) {
            client.surfaceOf[argumentIds[0]] = argumentIds[1];
        } else if (request == QLatin1String("get_toplevel") && !argumentIds.isEmpty()) {
            // id is the xdg_surface here, so the toplevel inherits the wl_surface that
            // get_xdg_surface recorded for it.
            client.surfaceOf[argumentIds[0]] = client.surfaceOf[id];
        } else if (request == QLatin1String("set_title") &&
                   arguments == QLatin1String("\"zElp\"")) {
            client.game = client.surfaceOf[id];
            gameClient = m.captured(1);
        } else if (request == QLatin1String("set_app_id") && arguments.startsWith(u'"') &&
                   arguments.endsWith(u'"')) {
            client.appIds[client.surfaceOf[id]] = arguments.mid(1, arguments.size() - 2);
        }
    }
    // With no toplevel titled zElp, gameClient is empty and this makes an empty client, so the
    // result has an empty input region and app id.
    Client& game = clients[gameClient];
    GameWindow window;
    if (game.input.count(game.game))
        window.input = game.input[game.game];
    if (game.appIds.count(game.game))
        window.appId = game.appIds[game.game].toStdString();
    return window;
}

} // namespace zelp::test
