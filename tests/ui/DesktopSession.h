// A desktop as players run one, nested on a private Xvfb: a Wayland compositor with its XWayland
// on (GNOME Shell, which runs none, with the Xvfb as the X server beside it), a patterned Wayland
// client lying behind everything, and the real game started with the session's DISPLAY and
// WAYLAND_DISPLAY; read through screenshots of the Xvfb and driven through xdotool on it.
#pragma once

#include "PrivateX.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib's macros clash with the test framework, so its types stay out of this header.
struct _XDisplay;

namespace zelp::test {

// GNOME's compositor alone, KDE's, the reference one, and the whole GNOME Shell around mutter.
enum class Compositor { kMutter, kKWin, kWeston, kGnomeShell };

const char* NameOf(Compositor compositor);

// Why the installed compositor cannot be run the way the session runs it, or nothing when it
// can: mutter nested in a window of the X server (gone in mutter 50), GNOME Shell in its
// development kit (new in GNOME 47), kwin_wayland and weston as they are.
std::string WhyNotNested(Compositor compositor);

// A window as the compositor knows it: its title and the id of the menu entry it pairs the window
// with (the entry's file name without .desktop), which gives the window's name and icon in the
// task switcher and the dock.
struct KnownWindow {
    std::string title;
    std::string desktopEntry;
};

// The game as its package installs it into the session's data folder before the desktop starts:
// its menu entry, started as the program given, and the folder the icons are drawn into (zelpN.png
// at N px, zelp.svg). GNOME Shell pairs a window only with an installed entry.
struct InstalledGame {
    std::string entry;
    std::string program;
    std::string icons;
};

class DesktopSession {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;
    // The X server's own screen reaches this much further down, so that the pointer can start
    // outside the compositor's window.
    static constexpr int kParkingStrip = 32;

    // Starts the compositor with the backdrop program as the first client it runs; on GNOME
    // Shell, once the shell has started, leaving the overview it starts in as a player does.
    DesktopSession(Compositor compositor, const std::string& backdrop,
                   const InstalledGame& game = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

    // The whole screen as the compositor shows it; a null image if it could not be taken.
    QImage screenshot();

    // Switches the backdrop to its pattern variant; true once the screen shows that pattern
    // everywhere outside except and the parking corner.
    bool showBackdrop(int variant, const QRect& except);
    int backdropVariant() const { return variant_; }

    // Starts the program as the session would, with nothing named in QT_QPA_PLATFORM; true once
    // a window of its shows and stands still.
    bool launch(const std::string& program);
    // Ends the program, so the next launch starts afresh.
    void stop();

    // Whether XWayland holds a top-level window of that title; false with error() set when
    // XWayland cannot be reached.
    bool onXWayland(const std::string& title, bool& found);

    // The windows the compositor knows of, as it reports them itself; false with error() set
    // where it has no way to tell (KWin does, through its scripting, and GNOME Shell through an
    // extension of the session's own).
    bool knownWindows(std::vector<KnownWindow>& windows);

    // Moves the pointer there, in screen pixels, through the X server the compositor runs on.
    bool movePointer(QPoint p);
    bool click();
    // Puts the pointer on the backdrop in the middle of the screen's bottom right corner, once
    // the backdrop sees it there. Screenshots are read without that corner, where the pointer is
    // drawn (a nested mutter passes on the pointer's moves only as it draws it, so it is never
    // hidden). The corner holds whatever the pointer is drawn as: GNOME Shell shows its busy
    // cursor, a watch centred on the pointer's place, from the moment a program asks to be
    // brought to the front until its window shows, and the watch reaches 10 px up and left.
    bool parkPointer();
    static constexpr int kParkingCorner = 48;
    static QRect parkingCorner() {
        return {kScreenWidth - kParkingCorner, kScreenHeight - kParkingCorner, kParkingCorner,
                kParkingCorner};
    }
    // True once the backdrop has seen the pointer arrive at p, or has taken a press at p.
    bool backdropSawPointer(QPoint p, int seconds = 10);
    bool backdropPressed(QPoint p);
    // What the backdrop saw since the last pointer or press matched, for a failure's message.
    std::string backdropSawSince() const;

    // Polls done until it holds or the seconds have passed.
    template <class Done> static bool waitFor(Done done, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    // Starts argv in the session's folder with the variables given, its output into the file;
    // in a process group of its own where group is set.
    pid_t spawn(const char* const* argv, const std::string& output, const Environment& extra,
                bool group = false);
    int run(const std::vector<std::string>& argv, const Environment& extra);
    bool startCompositor(Compositor compositor, const std::string& backdrop);
    // GNOME Shell's development kit: the shell on a virtual monitor of its own, shown in a viewer
    // window on the Xvfb that passes the pointer and keys in; the shell's top bar lies above the
    // part of the monitor the session calls the screen.
    bool startGnomeShell(const std::string& backdrop, const Environment& environment);
    bool install(const InstalledGame& game);
    bool knownToGnomeShell(std::vector<KnownWindow>& windows);
    // The shell's monitor and the part of it its top bar leaves to windows, as the shell's
    // extension tells them; false until the extension answers and while the shell starts up.
    bool shellMonitor(QSize& monitor, QSize& workArea);
    // Finds where the session's screen shows on the Xvfb, once it shows the backdrop alone.
    bool findScreen();
    bool moveRawPointer(QPoint p);
    // The backdrop's report: the session's variables, then what it painted and saw.
    std::vector<std::string> backdropLines() const;
    // Whether the backdrop said that line, or one that starts so, since the last line matched.
    bool backdropSaid(const std::string& wanted, bool start = false);
    Environment clientEnvironment() const;

    Compositor kind_;
    int scriptsRun_ = 0;
    std::string dir_;
    std::string xvfb_; // the X server the compositor runs on, as ":n"
    std::string socket_;
    std::string bus_;
    Environment session_; // the backdrop's WAYLAND_DISPLAY, DISPLAY and XAUTHORITY
    _XDisplay* display_ = nullptr;
    std::unique_ptr<PrivateX> server_;
    pid_t busDaemon_ = -1, compositor_ = -1, program_ = -1, backdrop_ = -1;
    // The system bus, sound and screen-cast server and its session manager GNOME Shell needs.
    pid_t systemBus_ = -1, pipewire_ = -1, wireplumber_ = -1;
    QPoint origin_; // where the session's screen begins on the Xvfb
    QSize xvfbSize_;
    int variant_ = 0;
    std::size_t seen_ = 0; // the backdrop's lines already matched
    bool ready_ = false;
    std::string error_;
};

} // namespace zelp::test
