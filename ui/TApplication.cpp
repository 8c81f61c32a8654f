// The application object.
#include "TApplication.h"

#include "Exception.h"
#include "FontConfig.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

TApplication* Application = nullptr;

namespace {

bool starting = false;
bool pluginMissing = false;
QtMessageHandler previousHandler = nullptr;

// The one line that says why no window could open: what is missing, or what could not be reached.
void reportNoWindow() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wayland = platform.startsWith("wayland");
    if (pluginMissing && wayland) {
        std::fputs("zelp: Qt's Wayland support is missing (the Debian package qt6-wayland)\n",
                   stderr);
    } else if (pluginMissing) {
        std::fprintf(stderr, "zelp: Qt has no platform plugin \"%s\"\n", platform.constData());
    } else if (wayland) {
        std::fprintf(stderr, "zelp: cannot connect to the Wayland display \"%s\"\n",
                     qgetenv("WAYLAND_DISPLAY").constData());
    } else if (const QByteArray display = qgetenv("DISPLAY"); display.isEmpty()) {
        std::fputs("zelp: no display to open the window on (DISPLAY is not set)\n", stderr);
    } else {
        std::fprintf(stderr, "zelp: cannot connect to the display \"%s\"\n", display.constData());
    }
}

void startupHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!starting) {
        previousHandler(type, context, message);
        return;
    }
    if (type == QtFatalMsg) {
        reportNoWindow();
        std::fflush(stderr);
        // Exit, not abort: there is nothing to debug in a missing display, so no core dump.
        std::_Exit(EXIT_FAILURE);
    }
    // The platform's own account of the failure would only repeat the one line above. Qt's
    // Wayland client reports its failed connection without a category.
    if (message.startsWith(QLatin1String("Failed to create wl_display")))
        return;
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        if (message.startsWith(QLatin1String("Could not find the Qt platform plugin")))
            pluginMissing = true;
        return;
    }
    previousHandler(type, context, message);
}

TApplication::ErrorBox& errorBox() {
    static TApplication::ErrorBox box = [](const QString& caption, const QString& message) {
        art::CoverText(caption + message);
        QMessageBox dialog(QMessageBox::Critical, caption, message, QMessageBox::Ok);
        dialog.exec();
    };
    return box;
}

} // namespace

void TApplication::GuardStartup() {
    starting = true;
    previousHandler = qInstallMessageHandler(startupHandler);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    starting = false;
}

TApplication::~TApplication() {
    // The window and its controls go before the application object they depend on.
    mainForm_.reset();
    Application = nullptr;
}

void TApplication::setTitle(const QString& title) {
    title_ = title;
    setApplicationName(title);
    setApplicationDisplayName(title);
}

int TApplication::Run() {
    if (!mainForm_)
        return 0;
    mainForm_->setWindowTitle(title_);
    mainForm_->show();
    return exec();
}

namespace {

// Runs work; the message of any error it raises, or a null string.
template <class Work> QString messageOf(Work&& work) {
    try {
        work();
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

void TApplication::Fire(const TNotifyEvent& handler, QObject* sender) {
    if (!handler)
        return;
    // As in a classic event loop, the error is reported and the program goes on with the state
    // the handler left behind.
    const QString message = messageOf([&] { handler(sender); });
    if (!message.isNull() && Application)
        Application->ShowException(message);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool result = true;
    const QString message = messageOf([&] { result = QApplication::notify(receiver, event); });
    if (!message.isNull())
        ShowException(message);
    return result;
}

void TApplication::ShowException(const QString& message) {
    errorBox()(title_, BoxText(message));
}

QString TApplication::BoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TApplication::setErrorBox(ErrorBox box) {
    errorBox() = std::move(box);
}
