// The application object: the window it runs, the German toolkit texts and the error box.
#include "TApplication.h"

#include "Exception.h"
#include "PointerSource.h"
#include "QtWorkarounds.h"

#include <QAbstractButton>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

TApplication* Application = nullptr;

namespace {

bool starting = false;
// The program's name, which begins the line that says why no window could open.
const char* programName = "";
bool sessionBusRefused = false;
// A bus was tried and did not answer; no other is looked for.
bool busesSilent = false;
// A bus that does not answer within this is taken for none.
constexpr int kBusPatience = 1000; // ms

// No transport of that name exists, so Qt's connection fails at once and nothing is started.
void refuseSessionBus() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    sessionBusRefused = true;
}
QStringList missingPlugins;
QtMessageHandler previousHandler = nullptr;

// What Qt said while the platform started, passed on once it has: a start that fails says why
// in its own one line instead.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;

// Why the named platform, one of those tried, could not open a window.
QString whyNot(const QString& platform) {
    const QString plugin = platform.section(QLatin1Char(':'), 0, 0);
    const bool wayland = plugin.startsWith(QLatin1String("wayland"));
    if (missingPlugins.contains(plugin)) {
        if (wayland)
            return QStringLiteral(
                "Qt's Wayland support is missing (the Debian package qt6-wayland)");
        return QStringLiteral("Qt has no platform plugin \"%1\"").arg(plugin);
    }
    if (wayland) {
        return QStringLiteral("cannot connect to the Wayland display \"%1\"")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    }
    if (plugin != QLatin1String("xcb"))
        return QStringLiteral("Qt's platform \"%1\" could not open a window here").arg(plugin);
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no display to open the window on (DISPLAY is not set)");
    return QStringLiteral("cannot connect to the display \"%1\"").arg(display);
}

// The one line that says why no window could open: for each platform tried, what is missing or
// what could not be reached.
void reportNoWindow() {
    QStringList reasons;
    for (const QString& platform :
         qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(';'), Qt::SkipEmptyParts))
        reasons << whyNot(platform);
    if (reasons.isEmpty()) {
        reasons << QStringLiteral("QT_QPA_PLATFORM \"%1\" names no platform")
                       .arg(qEnvironmentVariable("QT_QPA_PLATFORM"));
    }
    std::fprintf(stderr, "%s: %s\n", programName,
                 reasons.join(QLatin1String("; ")).toLocal8Bit().constData());
}

// Ends the start with the one line that says why.
[[noreturn]] void refuseToStart(const QString& why) {
    std::fprintf(stderr, "%s: %s\n", programName, why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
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
    // The platform's own account of the failure would only repeat the one line above.
    const qtworkarounds::PlatformMessage said =
        qtworkarounds::ReadPlatformMessage(context, message);
    if (!said.missingPlugin.isEmpty())
        missingPlugins << said.missingPlugin;
    if (!said.aboutPlatform)
        heldMessages.append({type, context.category, message});
}

void passOnHeldMessages() {
    for (const HeldMessage& held : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        previousHandler(held.type, context, held.text);
    }
}

// A message box that places itself over the middle of the game once it knows its own size,
// which it learns only as it is shown.
class CentredBox : public QMessageBox {
public:
    CentredBox(const QString& caption, const QString& message, QWidget* window)
        : QMessageBox(QMessageBox::Critical, caption, message, QMessageBox::Ok), window_(window) {
        // Not the box's parent: the game window's colours and font would carry over to it.
        if (window_) {
            winId();
            if (QWindow* game = window_->windowHandle())
                windowHandle()->setTransientParent(game);
        }
        // Some styles give dialog buttons icons; no desktop shows one on an OK button.
        for (QAbstractButton* button : buttons())
            button->setIcon(QIcon());
    }

protected:
    void showEvent(QShowEvent* e) override {
        // A reader reading an alert out passes over the labels that take focus (Orca 51 does),
        // and the message's label takes focus where it lets the keyboard select its text, as
        // the styles have it. The message is read through the accessibility bus all the same.
        // Set as the box shows, after any change of style that would set it back.
        setTextInteractionFlags(Qt::NoTextInteraction);
        QMessageBox::showEvent(e);
        // The box's frame, where the desktop gives it one, is centred on the game's.
        if (window_) {
            const QSize frame = frameGeometry().size();
            move(window_->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
    }

private:
    QPointer<QWidget> window_;
};

TApplication::TextCoverer& textCoverer() {
    static TApplication::TextCoverer coverer;
    return coverer;
}

TApplication::ErrorBox& errorBox() {
    static TApplication::ErrorBox box = [](const QString& caption, const QString& message) {
        QWidget* window = Application ? Application->mainForm() : nullptr;
        if (!window)
            window = QApplication::activeWindow();
        TApplication::makeErrorBox(caption, message, window)->exec();
    };
    return box;
}

// The session bus libdbus finds by itself when none is named: the user's own, a socket of theirs
// at $XDG_RUNTIME_DIR/bus.
bool userBusExists() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus = {};
    return !runtime.isEmpty() && stat((runtime + "/bus").constData(), &bus) == 0 &&
           S_ISSOCK(bus.st_mode) && bus.st_uid == getuid();
}

// The accessibility bus the desktop's bus launcher advertises on the root window of the X
// screen the program runs on; empty where there is none.
QByteArray advertisedAccessibilityBus(xcb_connection_t* connection) {
    if (!connection)
        return {};
    char* host = nullptr;
    int display = 0, screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        return {};
    std::free(host);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; roots.rem > 0 && screen > 0; --screen)
        xcb_screen_next(&roots);
    if (roots.rem == 0)
        return {};
    const char name[] = "AT_SPI_BUS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return {};
    QByteArray address;
    if (atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, roots.data->root, atom->atom, XCB_ATOM_STRING, 0, 128),
            nullptr);
        if (property) {
            address = QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                                 xcb_get_property_value_length(property));
            std::free(property);
        }
    }
    std::free(atom);
    return address;
}

// Whether the X server the program will open on advertises an accessibility bus that does not
// answer. With a session bus, Qt reads the advertised bus as it starts its accessibility, before
// the program could look, and waits on it.
bool advertisedBusSilent(const QByteArray& named) {
    if (!named.isEmpty() || !qgetenv("QT_QPA_PLATFORM").contains("xcb") ||
        qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const QByteArray bus = xcb_connection_has_error(connection)
                               ? QByteArray()
                               : advertisedAccessibilityBus(connection);
    xcb_disconnect(connection);
    return !bus.isEmpty() && !qtworkarounds::AskBus(bus, false, kBusPatience).answered;
}

} // namespace

void TApplication::guardSessionBus() {
    QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (session.isEmpty() && userBusExists())
        session = "unix:path=" + qgetenv("XDG_RUNTIME_DIR") + "/bus";
    const QByteArray named = qgetenv("AT_SPI_BUS_ADDRESS");
    qtworkarounds::BusAnswer answer;
    if (!session.isEmpty())
        answer = qtworkarounds::AskBus(session, named.isEmpty(), kBusPatience);
    const QByteArray accessibility = named.isEmpty() ? answer.accessibilityBus : named;
    const bool accessibilityAnswers =
        accessibility.isEmpty() ||
        qtworkarounds::AskBus(accessibility, false, kBusPatience).answered;
    const bool advertisedSilent =
        answer.answered && accessibilityAnswers && advertisedBusSilent(named);
    if (answer.answered && accessibilityAnswers && !advertisedSilent)
        return;
    // Accessibility, all the program wants a bus for, then does without, as with no bus; a bus
    // the user names for it that answers is reached without the session bus.
    if (!accessibilityAnswers || advertisedSilent) {
        qunsetenv("AT_SPI_BUS_ADDRESS");
        busesSilent = true;
    }
    refuseSessionBus();
}

void TApplication::refuseUnusableEnvironment() {
    if (const QString why = qtworkarounds::UnusableEnvironment(); !why.isEmpty())
        refuseToStart(why);
}

void TApplication::guardStartup(const char* program) {
    programName = program;
    starting = true;
    previousHandler = qInstallMessageHandler(startupHandler);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    qtworkarounds::PaintOnOneThread();
    starting = false;
    if (const QString why = qtworkarounds::PlatformWithoutScreen(); !why.isEmpty())
        refuseToStart(why);
    passOnHeldMessages();
    // Qt's accessibility looks for the advertised bus only once it has a session bus; without
    // one it is handed the address the way a user names one, before it first looks. With one it
    // reaches the advertised bus itself, and would wait on it as on a silent session bus.
    if (!busesSilent && qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (const QByteArray bus = advertisedAccessibilityBus(x11 ? x11->connection() : nullptr);
            !bus.isEmpty()) {
            const bool answers = qtworkarounds::AskBus(bus, false, kBusPatience).answered;
            if (answers && sessionBusRefused)
                qputenv("AT_SPI_BUS_ADDRESS", bus);
            else if (!answers)
                refuseSessionBus();
        }
    }
    WatchPointerSources();
    // Last: Qt 6.11 starts its accessibility as the check is installed, and reads the bus it is
    // handed only then.
    qtworkarounds::CheckAccessibilityCalls();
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

int TApplication::run() {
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

void TApplication::fire(const TNotifyEvent& handler, QObject* sender) {
    if (!handler)
        return;
    // As in a classic event loop, the error is reported and the program goes on with the state
    // the handler left behind.
    const QString message = messageOf([&] { handler(sender); });
    if (!message.isNull() && Application)
        Application->showException(message);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool result = true;
    const QString message = messageOf([&] { result = QApplication::notify(receiver, event); });
    if (!message.isNull())
        showException(message);
    return result;
}

void TApplication::showException(const QString& message) {
    errorBox()(title_, boxText(message));
}

QString TApplication::boxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TApplication::setErrorBox(ErrorBox box) {
    errorBox() = std::move(box);
}

void TApplication::setTextCoverer(TextCoverer coverer) {
    textCoverer() = std::move(coverer);
}

bool TApplication::coverText(const QString& text) {
    const TextCoverer& coverer = textCoverer();
    return coverer && coverer(text);
}

std::unique_ptr<QMessageBox> TApplication::makeErrorBox(const QString& caption,
                                                        const QString& message, QWidget* window) {
    coverText(caption + message);
    return std::make_unique<CentredBox>(caption, message, window);
}

void TApplication::useGermanToolkitTexts() {
    static bool installed = false;
    if (installed || QCoreApplication::instance() == nullptr)
        return;
    // The locale goes with the texts: assistive technology learns from it which voice reads them.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // One file at a known place: Qt's catalogue for the widgets, shipped by Debian's
    // qt6-translations-l10n. Without it the texts stay English.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = true;
    } else {
        delete translator;
    }
}
