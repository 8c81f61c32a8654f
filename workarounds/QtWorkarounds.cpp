// The ways round Qt's shortcomings; QtWorkarounds.h says for each what it is for.
#include "QtWorkarounds.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include <dbus/dbus.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace qtworkarounds {

PlatformMessage ReadPlatformMessage(const QMessageLogContext& context, const QString& message) {
    PlatformMessage read;
    if (message.startsWith(QLatin1String("Failed to create wl_display"))) {
        read.aboutPlatform = true;
        return read;
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        read.aboutPlatform = true;
        // Could not find the Qt platform plugin "name" in "folder"
        if (message.startsWith(QLatin1String("Could not find the Qt platform plugin")))
            read.missingPlugin = message.section(QLatin1Char('"'), 1, 1);
    }
    return read;
}

void TellReadersVisible(QWidget* control, bool on) {
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    const QAccessible::Id id =
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(control));
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/%1").arg(id),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << QStringLiteral("visible") << int{on} << 0 << QVariant::fromValue(QDBusVariant(0))
           << QVariantMap();
    bus.send(signal);
}

QString TextAround(const QString& text, int offset, int caret,
                   QAccessible::TextBoundaryType boundary, TextItem item, int* startOffset,
                   int* endOffset) {
    const int length = static_cast<int>(text.size());
    if (offset == -1)
        offset = length;
    else if (offset == -2)
        offset = caret;
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > length)
        return {};
    // The text cut into its items: characters, or words and the gaps between them, or
    // sentences; a line is the whole text, as the field has one.
    std::vector<int> cuts{0};
    const auto finderType = [&]() -> std::optional<QTextBoundaryFinder::BoundaryType> {
        switch (boundary) {
        case QAccessible::CharBoundary:
            return QTextBoundaryFinder::Grapheme;
        case QAccessible::WordBoundary:
            return QTextBoundaryFinder::Word;
        case QAccessible::SentenceBoundary:
            return QTextBoundaryFinder::Sentence;
        default:
            return std::nullopt;
        }
    }();
    if (finderType && length > 0) {
        QTextBoundaryFinder finder(*finderType, text);
        const auto itemEdge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
        // Each step moves on, and no text has more boundaries than characters.
        for (qsizetype at = finder.toNextBoundary(); at > cuts.back() && at < length;
             at = finder.toNextBoundary()) {
            if (*finderType == QTextBoundaryFinder::Grapheme ||
                (finder.boundaryReasons() & itemEdge))
                cuts.push_back(static_cast<int>(at));
        }
    }
    if (length > 0)
        cuts.push_back(length);
    const int items = static_cast<int>(cuts.size()) - 1;
    // The item that holds the offset; at the end of the text that is the last word, sentence or
    // line, and no character.
    int at = items;
    if (offset < length || boundary != QAccessible::CharBoundary) {
        at = 0;
        while (at + 1 < items && cuts[at + 1] <= offset)
            ++at;
    }
    const int wanted = item == TextItem::At ? at : item == TextItem::Before ? at - 1 : at + 1;
    if (wanted < 0 || wanted >= items) {
        *startOffset = *endOffset = wanted < 0 ? 0 : length;
        if (item == TextItem::At)
            *startOffset = *endOffset = offset;
        return {};
    }
    *startOffset = cuts[wanted];
    *endOffset = cuts[wanted + 1];
    return text.mid(*startOffset, *endOffset - *startOffset);
}

namespace {

// Where the bridge serves every object it offers, each below it by its number, the application
// as "root".
const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

// The bridge's handler, with each call checked before the bridge sees it.
class CheckedCalls : public QDBusVirtualObject {
public:
    explicit CheckedCalls(QDBusVirtualObject* bridge)
        : QDBusVirtualObject(bridge), bridge_(bridge) {}

    QString introspect(const QString& path) const override { return bridge_->introspect(path); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString interface = message.interface();
        const QString member = message.member();
        const bool editing = interface == QLatin1String("org.a11y.atspi.EditableText");
        const bool extents = interface == QLatin1String("org.a11y.atspi.Text") &&
                             member == QLatin1String("GetRangeExtents");
        if (!editing && !extents)
            return bridge_->handleMessage(message, connection);
        QAccessibleInterface* target = objectAt(message.path());
        QAccessibleTextInterface* text = target ? target->textInterface() : nullptr;
        if (!text || (editing && !target->editableTextInterface())) {
            connection.send(message.createReply(false));
            return true;
        }
        const int count = text->characterCount();
        QList<QVariant> arguments = message.arguments();
        const auto offset = [&](int i) { return std::clamp(arguments.value(i).toInt(), 0, count); };
        // A range's end of -1 is the end of the text.
        const auto range = [&](int first) {
            const int start = offset(first);
            const int end = arguments.value(first + 1).toInt() == -1 ? count : offset(first + 1);
            arguments[first] = std::min(start, end);
            arguments[first + 1] = std::max(start, end);
        };
        if (member == QLatin1String("InsertText") && arguments.size() == 3) {
            arguments[0] = offset(0);
            const int sent = static_cast<int>(arguments.at(1).toString().size());
            arguments[2] = std::clamp(arguments.at(2).toInt(), 0, sent);
        } else if (member == QLatin1String("PasteText") && arguments.size() == 1) {
            arguments[0] = offset(0);
        } else if (arguments.size() >= 2 && member != QLatin1String("SetTextContents")) {
            range(0);
        }
        QDBusMessage checked = message;
        checked.setArguments(arguments);
        return bridge_->handleMessage(checked, connection);
    }

private:
    static QAccessibleInterface* objectAt(const QString& path) {
        const QString name = path.section(QLatin1Char('/'), -1);
        if (name == QLatin1String("root"))
            return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        bool number = false;
        const QAccessible::Id id = name.toUInt(&number);
        return number ? QAccessible::accessibleInterface(id) : nullptr;
    }

    QDBusVirtualObject* bridge_;
};

// The bridge registers its handler as accessibility comes on, before any reader can call it; the
// handler is wrapped in the next turn of the event loop, ahead of the first call.
class CallChecker : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &wrap, Qt::QueuedConnection);
    }

private:
    static void wrap() {
        QDBusConnection bus(QStringLiteral("a11y"));
        auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(kAccessiblePath));
        if (!bridge || dynamic_cast<CheckedCalls*>(bridge))
            return;
        auto* checked = new CheckedCalls(bridge);
        bus.unregisterObject(kAccessiblePath);
        if (!bus.registerVirtualObject(kAccessiblePath, checked, QDBusConnection::SubPath)) {
            delete checked;
            bus.registerVirtualObject(kAccessiblePath, bridge, QDBusConnection::SubPath);
        }
    }
};

} // namespace

void CheckAccessibilityCalls() {
    static CallChecker checker;
    QAccessible::installActivationObserver(&checker);
}

namespace {

// What the bus at an address said, as the thread that asked it leaves it.
BusAnswer Ask(const QByteArray& address, bool forAccessibilityBus) {
    BusAnswer answer;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.constData(), &error);
    if (bus) {
        dbus_connection_set_exit_on_disconnect(bus, FALSE);
        answer.answered = dbus_bus_register(bus, &error);
        // Only a launcher already running is asked: asking one that is not would start it.
        if (answer.answered && forAccessibilityBus &&
            dbus_bus_name_has_owner(bus, "org.a11y.Bus", nullptr)) {
            DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                             "org.a11y.Bus", "GetAddress");
            DBusMessage* reply =
                call ? dbus_connection_send_with_reply_and_block(bus, call, -1, nullptr) : nullptr;
            const char* named = nullptr;
            if (reply &&
                dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &named, DBUS_TYPE_INVALID))
                answer.accessibilityBus = named;
            if (reply)
                dbus_message_unref(reply);
            if (call)
                dbus_message_unref(call);
        }
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }
    dbus_error_free(&error);
    return answer;
}

} // namespace

BusAnswer AskBus(const QByteArray& address, bool forAccessibilityBus, int milliseconds) {
    // libdbus would have a bus named for its own launch started; Qt's connection does the same.
    if (address.startsWith("autolaunch:"))
        return {true, {}};
    struct Asking {
        std::mutex lock;
        std::condition_variable done;
        std::optional<BusAnswer> answer;
    };
    auto asking = std::make_shared<Asking>();
    try {
        std::thread([asking, address, forAccessibilityBus] {
            BusAnswer answer = Ask(address, forAccessibilityBus);
            const std::lock_guard<std::mutex> hold(asking->lock);
            asking->answer = std::move(answer);
            asking->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    std::unique_lock<std::mutex> hold(asking->lock);
    asking->done.wait_for(hold, std::chrono::milliseconds(milliseconds),
                          [&] { return asking->answer.has_value(); });
    return asking->answer.value_or(BusAnswer{});
}

namespace {

// The most that can be had of a limit: the soft one raised as far as the hard one allows.
rlim_t raisedLimit(int resource, rlim_t wanted) {
    rlimit limit = {};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= wanted)
        return wanted;
    const rlim_t reachable = limit.rlim_max == RLIM_INFINITY ? wanted : limit.rlim_max;
    const rlim_t had = limit.rlim_cur;
    limit.rlim_cur = std::min(wanted, reachable);
    return setrlimit(resource, &limit) == 0 ? limit.rlim_cur : had;
}

// The game has some 20 files open as it runs (its connections, fonts and the toolkit's own), and
// its toolkit with its threads maps some 450 MB with accessibility on; with less, Qt and GLib
// fail on the way in and end with an abort or wait for a thread that never starts.
constexpr rlim_t kFilesNeeded = 32;
constexpr rlim_t kAddressSpaceNeeded = rlim_t{512} << 20;
// Beyond this the window would be larger than any screen, and its pictures take gigabytes.
constexpr double kLargestScale = 16;

} // namespace

QString UnusableEnvironment() {
    if (const rlim_t files = raisedLimit(RLIMIT_NOFILE, kFilesNeeded); files < kFilesNeeded) {
        return (QStringLiteral("the limit on open files (ulimit -n) of %1 is too low; the "
                               "game needs %2")
                    .arg(files)
                    .arg(kFilesNeeded));
    }
    if (const rlim_t bytes = raisedLimit(RLIMIT_AS, kAddressSpaceNeeded);
        bytes < kAddressSpaceNeeded) {
        return (QStringLiteral("the limit on memory (ulimit -v) of %1 kB is too low; the "
                               "game needs %2 kB")
                    .arg(bytes >> 10)
                    .arg(kAddressSpaceNeeded >> 10));
    }
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (!platforms.isEmpty() && platforms.count(';') == platforms.size())
        return (QStringLiteral("QT_QPA_PLATFORM \"%1\" names no platform")
                    .arg(QString::fromLocal8Bit(platforms)));
    // The screen follows the last dot after the display's number; Qt takes any number there
    // and crashes on one below 0.
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString afterColon = display.section(QLatin1Char(':'), -1);
    if (display.contains(QLatin1Char(':')) && afterColon.contains(QLatin1Char('.'))) {
        bool number = false;
        const QString screen = afterColon.section(QLatin1Char('.'), -1);
        const uint value = screen.toUInt(&number);
        const bool digits =
            std::all_of(screen.begin(), screen.end(), [](QChar c) { return c.isDigit(); });
        if (!number || !digits || value > 255)
            return (QStringLiteral("DISPLAY \"%1\" names no screen: after the dot comes "
                                   "a screen's number, from 0")
                        .arg(display));
    }
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        bool number = false;
        const double factor = scale.toDouble(&number);
        if (!number || !std::isfinite(factor) || factor <= 0 || factor > kLargestScale)
            return (QStringLiteral("QT_SCALE_FACTOR \"%1\" is no scale the window can "
                                   "be drawn at: a number above 0, up to %2")
                        .arg(QString::fromLocal8Bit(scale))
                        .arg(kLargestScale));
    }
    // Fontconfig reads the file it is named to the end: a device never ends, a pipe may wait
    // for ever.
    const QByteArray fonts = qgetenv("FONTCONFIG_FILE");
    struct stat file = {};
    if (!fonts.isEmpty() && stat(fonts.constData(), &file) == 0 && !S_ISREG(file.st_mode))
        return (QStringLiteral("FONTCONFIG_FILE \"%1\" is no font configuration file")
                    .arg(QString::fromLocal8Bit(fonts)));
    // A Wayland socket handed down is a descriptor already open; one that is no socket is no
    // compositor, and the display is sought elsewhere.
    const QByteArray handed = qgetenv("WAYLAND_SOCKET");
    if (!handed.isEmpty()) {
        bool number = false;
        const int fd = handed.toInt(&number);
        int type = 0;
        socklen_t length = sizeof type;
        if (!number || fd < 0 || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
            qunsetenv("WAYLAND_SOCKET");
    }
    return {};
}

QString PlatformWithoutScreen() {
    if (!QGuiApplication::screens().isEmpty())
        return {};
    return QStringLiteral("Qt's platform \"%1\" has no screen to show the window on")
        .arg(QGuiApplication::platformName());
}

void ListFontsAgain(const QByteArray& anyFont) {
    QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFontFromData(anyFont));
}

void WithClassicTrueTypeInterpreter(const std::function<void()>& startFreeType) {
    const bool chosen = qEnvironmentVariableIsSet("FREETYPE_PROPERTIES");
    if (!chosen)
        qputenv("FREETYPE_PROPERTIES", "truetype:interpreter-version=35");
    startFreeType();
    if (!chosen)
        qunsetenv("FREETYPE_PROPERTIES");
}

void LayOutAgainWithNewFonts(QLineEdit& edit) {
    QEvent fontChange(QEvent::FontChange);
    QCoreApplication::sendEvent(&edit, &fontChange);
}

void ReplaceMenuPaste(QMenu& menu, QLineEdit& edit, const std::function<void()>& paste) {
    for (QAction* action : menu.actions()) {
        if (QObject::disconnect(action, &QAction::triggered, &edit, &QLineEdit::paste) ||
            QObject::disconnect(action, SIGNAL(triggered()), &edit, SLOT(paste())))
            QObject::connect(action, &QAction::triggered, &edit, [paste] { paste(); });
    }
}

void HandKeysToWindow(QWidget& control) {
    control.window()->setFocus(Qt::OtherFocusReason);
}

void SetMaskAgainOnceMapped(QWidget& window) {
    QWidget* shaped = &window;
    QMetaObject::invokeMethod(
        shaped,
        [shaped] {
            if (QWindow* w = shaped->windowHandle(); w && !shaped->mask().isEmpty())
                w->setMask(shaped->mask());
        },
        Qt::QueuedConnection);
}

namespace {

// The window pixel whose edges, rounded to device pixels, hold a device pixel at ratio.
int windowPixelOf(int device, qreal ratio) {
    int pixel = int(std::floor((device + 0.5) / ratio));
    while (qRound(pixel * ratio) > device)
        --pixel;
    while (qRound((pixel + 1) * ratio) <= device)
        ++pixel;
    return pixel;
}

// A place in window pixels moved onto the corner of the window pixel the device pixel there is
// drawn for.
QPointF onDrawnPixel(QPointF at, qreal ratio) {
    const auto axis = [ratio](qreal v) {
        // A Wayland position comes in 256ths of a pixel, which the product may fall just short
        // of.
        return qreal(windowPixelOf(int(std::floor(v * ratio + 1.0 / 512)), ratio));
    };
    return {axis(at.x()), axis(at.y())};
}

class PointerRouter : public QObject {
public:
    explicit PointerRouter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* window = qobject_cast<QWindow*>(watched);
        // The events sent on from here come back through here, already in place.
        if (!window || sending_)
            return false;
        const qreal ratio = window->devicePixelRatio();
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* m = static_cast<QMouseEvent*>(e);
            const QPointF at = onDrawnPixel(m->position(), ratio);
            // The place on the screen too, which Qt reads to tell which control the pointer
            // entered, exactly where the window pixel lies.
            const QPointF global = window->mapToGlobal(at);
            if (at == m->position() && global == m->globalPosition())
                return false;
            QMouseEvent moved(m->type(), at, at, global, m->button(), m->buttons(), m->modifiers(),
                              m->pointingDevice());
            moved.setTimestamp(m->timestamp());
            send(window, &moved);
            e->setAccepted(moved.isAccepted());
            return true;
        }
        case QEvent::Enter: {
            const auto* enter = static_cast<QEnterEvent*>(e);
            const QPointF at = onDrawnPixel(enter->position(), ratio);
            const QPointF global = window->mapToGlobal(at);
            if (at == enter->position() && global == enter->globalPosition())
                return false;
            QEnterEvent moved(at, at, global, enter->pointingDevice());
            moved.setTimestamp(enter->timestamp());
            send(window, &moved);
            return true;
        }
        default:
            return false;
        }
    }

private:
    void send(QWindow* window, QEvent* e) {
        sending_ = true;
        QCoreApplication::sendEvent(window, e);
        sending_ = false;
    }

    bool sending_ = false;
};

} // namespace

void RoutePointerByDevicePixel(QWidget& window) {
    if (QWindow* w = window.windowHandle())
        w->installEventFilter(new PointerRouter(&window));
}

void KeepToTheBuiltInTheme() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME"))
        return;
    for (const char* hint :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(hint);
}

void PaintOnOneThread() {
    if (!qEnvironmentVariableIsSet("QT_NO_GUI_THREADPOOL"))
        qputenv("QT_NO_GUI_THREADPOOL", "1");
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

void KeepReturningLargeBuffers() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace qtworkarounds
