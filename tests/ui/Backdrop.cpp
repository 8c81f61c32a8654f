// A patterned, maximised Wayland client, started by a test's compositor to lie behind the
// game: it tells the test the session's environment, where it sees the pointer and every press
// it takes, and switches its pattern on SIGUSR1.
#include "DesktopPattern.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

std::FILE* report = nullptr;

class Backdrop : public QWidget {
public:
    Backdrop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    void nextPattern() {
        variant_ = 1 - variant_;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(0, 0, zelp::test::DesktopPattern(width(), height(), variant_));
        std::fprintf(report, "painted %d %dx%d\n", variant_, width(), height());
        std::fflush(report);
    }

    void enterEvent(QEnterEvent* e) override { tell("pointer", e->position()); }
    void mouseMoveEvent(QMouseEvent* e) override { tell("pointer", e->position()); }
    void mousePressEvent(QMouseEvent* e) override { tell("press", e->position()); }

private:
    static void tell(const char* what, QPointF at) {
        const QPoint p = at.toPoint();
        std::fprintf(report, "%s %d %d\n", what, p.x(), p.y());
        std::fflush(report);
    }

    int variant_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime)
        return 2;
    report = std::fopen((std::string(runtime) + "/backdrop.log").c_str(), "w");
    if (!report)
        return 2;
    // The session as its compositor hands it to the programs it starts.
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"}) {
        if (const char* value = std::getenv(name))
            std::fprintf(report, "env %s=%s\n", name, value);
    }
    std::fprintf(report, "pid %d\n", static_cast<int>(getpid()));
    std::fflush(report);

    // Blocked before any thread starts, so the signal is read from its descriptor alone.
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGUSR1);
    sigprocmask(SIG_BLOCK, &wanted, nullptr);
    const int signalFd = signalfd(-1, &wanted, SFD_CLOEXEC);

    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication app(argc, argv);
    Backdrop backdrop;
    QSocketNotifier notifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info;
        if (read(signalFd, &info, sizeof info) == sizeof info)
            backdrop.nextPattern();
    });
    backdrop.showMaximized();
    return app.exec();
}
