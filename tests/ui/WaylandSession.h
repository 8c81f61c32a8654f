// A private weston on its headless back end with the real game running on it, read through
// screenshots and the compositor's protocol log, driven through the accessibility bus.
#pragma once

#include <QImage>
#include <QRegion>

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace zelp::test {

class Announcement;

class WaylandSession {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

    // The whole screen as the compositor shows it; a null image if it could not be taken.
    QImage screenshot();
    // The screen as it was before the game started: the desktop alone.
    const QImage& desktop() const { return desktop_; }

    // Starts the program at a scale factor; true once its window shows and takes input.
    bool launch(const std::string& program, int scale);
    // Ends the program, so the next launch starts afresh.
    void stop();

    // Presses the control of that accessible name, as a screen reader would.
    bool press(const std::string& name);

    // Where the game's window takes the pointer, in its own surface's pixels, as last set.
    QRegion inputRegion() const;
    // The app id the client whose toplevel is titled zElp gave that toplevel, as last set; empty
    // when it gave none.
    std::string appId() const;

private:
    // What the protocol log says of the game's client: its window's input region and app id.
    struct GameWindow {
        QRegion input;
        std::string appId;
    };
    GameWindow gameWindow() const;

    using Environment = std::vector<std::pair<std::string, std::string>>;
    // Starts argv in the session's folder and environment, its output into the file output,
    // with the announcement's pipe on its descriptor 3 when there is one.
    pid_t spawn(const char* const* argv, const std::string& output, const Environment& extra = {},
                Announcement* announcement = nullptr);

    std::string dir_;
    std::string socket_;
    std::string bus_;
    pid_t weston_ = -1, bus_daemon_ = -1, protocolLog_ = -1, program_ = -1;
    QImage desktop_;
    bool ready_ = false;
    std::string error_;
};

} // namespace zelp::test
