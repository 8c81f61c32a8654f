// The ways round Qt's shortcomings; QtWorkarounds.h says for each what it is for.
#include "QtWorkarounds.h"

#include "AtSpiCalls.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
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
#include <poll.h>
#include <pthread.h>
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
        // A call may leave out its interface; only introspection is answered without one.
        if (interface.isEmpty() && member == QLatin1String("Introspect") &&
            message.signature().isEmpty())
            return bridge_->handleMessage(message, connection);
        const char* wanted = AtSpiArguments(interface, member);
        if (!wanted) {
            return refuse(message, connection, QDBusError::UnknownMethod,
                          QStringLiteral("%1.%2 is no method here").arg(interface, member));
        }
        if (message.signature() != QLatin1String(wanted)) {
            return refuse(message, connection, QDBusError::InvalidArgs,
                          QStringLiteral("%1.%2 takes (%3), not (%4)")
                              .arg(interface, member, QLatin1String(wanted), message.signature()));
        }
        if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
            return property(message, connection);
        if (underModalBox(message)) {
            return refuse(message, connection, QDBusError::AccessDenied,
                          QStringLiteral("a box is open over the window"));
        }
        const bool textual = interface == QLatin1String("org.a11y.atspi.Text");
        // Qt's bridge answers with a type it has not registered, which never leaves.
        if (textual && member == QLatin1String("GetBoundedRanges")) {
            return refuse(message, connection, QDBusError::NotSupported,
                          QStringLiteral("the text's ranges within a box are not offered"));
        }
        const bool editing = interface == QLatin1String("org.a11y.atspi.EditableText");
        const bool extents = textual && member == QLatin1String("GetRangeExtents");
        // Qt's bridge answers with the first byte of the character in the locale's encoding.
        const bool character = textual && member == QLatin1String("GetCharacterAtOffset");
        if (!editing && !extents && !character)
            return bridge_->handleMessage(message, connection);
        QAccessibleInterface* target = objectAt(message.path());
        QAccessibleTextInterface* text = target ? target->textInterface() : nullptr;
        if (!text || (editing && !target->editableTextInterface())) {
            connection.send(message.createReply(false));
            return true;
        }
        QList<QVariant> arguments = message.arguments();
        if (character) {
            int start = 0, end = 0;
            const QString at = text->textAtOffset(arguments.at(0).toInt(),
                                                  QAccessible::CharBoundary, &start, &end);
            const QList<uint> codes = at.toUcs4();
            connection.send(message.createReply(codes.isEmpty() ? 0 : static_cast<int>(codes[0])));
            return true;
        }
        const int count = text->characterCount();
        const auto offset = [&](int i) { return std::clamp(arguments.at(i).toInt(), 0, count); };
        // A range's end of -1 is the end of the text.
        const auto range = [&](int first) {
            const int start = offset(first);
            const int end = arguments.at(first + 1).toInt() == -1 ? count : offset(first + 1);
            arguments[first] = std::min(start, end);
            arguments[first + 1] = std::max(start, end);
        };
        if (member == QLatin1String("InsertText")) {
            arguments[0] = offset(0);
            const int sent = static_cast<int>(arguments.at(1).toString().size());
            arguments[2] = std::clamp(arguments.at(2).toInt(), 0, sent);
        } else if (member == QLatin1String("PasteText")) {
            arguments[0] = offset(0);
        } else if (member != QLatin1String("SetTextContents")) {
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

    // A press or an edit of a control under a modal box, which a click cannot reach either.
    static bool underModalBox(const QDBusMessage& message) {
        const bool acting =
            message.interface() == QLatin1String("org.a11y.atspi.Action")
                ? message.member() == QLatin1String("DoAction")
                : message.interface() == QLatin1String("org.a11y.atspi.EditableText") &&
                      message.member() != QLatin1String("CopyText");
        QWidget* modal = QApplication::activeModalWidget();
        if (!acting || !modal)
            return false;
        QAccessibleInterface* target = objectAt(message.path());
        const auto* control = target ? qobject_cast<QWidget*>(target->object()) : nullptr;
        return control && control->window() != modal;
    }

    static bool refuse(const QDBusMessage& message, const QDBusConnection& connection,
                       QDBusError::ErrorType error, const QString& why) {
        connection.send(message.createErrorReply(error, why));
        return true;
    }

    // Properties are read by their names alone, which the bridge makes into the names of its
    // own calls: one that names a method has the method read arguments that are not there.
    bool property(const QDBusMessage& message, const QDBusConnection& connection) {
        const QList<QVariant> arguments = message.arguments();
        const QString owner = arguments.at(0).toString();
        if (message.member() == QLatin1String("GetAll"))
            return allProperties(message, connection, owner);
        const QString name = arguments.at(1).toString();
        const AtSpiProperty access = AtSpiPropertyOf(owner, name);
        if (access == AtSpiProperty::None) {
            return refuse(message, connection, QDBusError::UnknownProperty,
                          QStringLiteral("%1 has no property %2").arg(owner, name));
        }
        if (message.member() == QLatin1String("Get"))
            return bridge_->handleMessage(message, connection);
        if (access != AtSpiProperty::Writable) {
            return refuse(message, connection, QDBusError::PropertyReadOnly,
                          QStringLiteral("%1.%2 is read only").arg(owner, name));
        }
        const bool id = owner == QLatin1String("org.a11y.atspi.Application");
        const QMetaType wanted = id ? QMetaType::fromType<int>() : QMetaType::fromType<double>();
        if (qvariant_cast<QDBusVariant>(arguments.at(2)).variant().metaType() != wanted) {
            return refuse(message, connection, QDBusError::InvalidArgs,
                          QStringLiteral("%1.%2 takes a %3")
                              .arg(owner, name, QLatin1String(id ? "32-bit integer" : "double")));
        }
        if (!bridge_->handleMessage(message, connection))
            return false;
        // The bridge takes the application's id without an answer.
        if (id)
            connection.send(message.createReply());
        return true;
    }

    // Qt's bridge has no GetAll of its own: each property is read from it in turn, by a call
    // the connection hands straight back to this object.
    bool allProperties(const QDBusMessage& message, const QDBusConnection& connection,
                       const QString& owner) {
        if (!AtSpiInterfaceKnown(owner)) {
            return refuse(message, connection, QDBusError::UnknownInterface,
                          QStringLiteral("no interface %1 here").arg(owner));
        }
        QVariantMap all;
        for (const QString& name : AtSpiProperties(owner)) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                connection.baseService(), message.path(),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << owner << name;
            const QDBusMessage got = connection.call(get, QDBus::Block);
            if (got.type() == QDBusMessage::ReplyMessage && got.arguments().size() == 1) {
                const QVariant value = got.arguments().constFirst();
                all.insert(name, value.metaType() == QMetaType::fromType<QDBusVariant>()
                                     ? qvariant_cast<QDBusVariant>(value).variant()
                                     : value);
            }
        }
        connection.send(message.createReply(all));
        return true;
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
// The stack a thread is given where the limit says nothing else (ulimit -s's usual 8192 kB).
constexpr std::size_t kThreadStack = std::size_t{8} << 20;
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
    // Each thread is given a stack of the stack limit's size, and with a large one (ulimit -s
    // 32768 and more) Qt's threads take up an address space held to some hundreds of MB, and a
    // thread it cannot start it waits for without end; the threads started from here take the
    // size the limit has by default.
    if (rlimit space{}, stack{};
        getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY &&
        getrlimit(RLIMIT_STACK, &stack) == 0 &&
        (stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur > kThreadStack)) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) == 0) {
            pthread_attr_setstacksize(&attributes, kThreadStack);
            pthread_setattr_default_np(&attributes);
            pthread_attr_destroy(&attributes);
        }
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
    // Qt passes over a factor it does not read as a number ("1,25", "1.25x"), as every other Qt
    // program on the desktop does, and takes any number it reads; each screen's factor in
    // QT_SCREEN_SCALE_FACTORS ("2" or "HDMI-1=2", separated by semicolons) is read the same way.
    const auto drawable = [](const QByteArray& value) {
        bool number = false;
        const double factor = value.toDouble(&number);
        return !number || (std::isfinite(factor) && factor > 0 && factor <= kLargestScale);
    };
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    const QByteArray screens = qgetenv("QT_SCREEN_SCALE_FACTORS");
    const QList<QByteArray> perScreen = screens.split(';');
    const bool screensDrawable = std::all_of(perScreen.begin(), perScreen.end(), [&](auto entry) {
        return drawable(entry.mid(entry.lastIndexOf('=') + 1));
    });
    if (!drawable(scale) || !screensDrawable)
        return (
            QStringLiteral("%1 \"%2\" is no scale the window can be drawn at: a number "
                           "above 0, up to %3")
                .arg(QLatin1String(drawable(scale) ? "QT_SCREEN_SCALE_FACTORS" : "QT_SCALE_FACTOR"),
                     QString::fromLocal8Bit(drawable(scale) ? screens : scale))
                .arg(kLargestScale));
    // Fontconfig reads the file it is named to the end: a device never ends, a pipe may wait
    // for ever.
    const QByteArray fonts = qgetenv("FONTCONFIG_FILE");
    struct stat file = {};
    if (!fonts.isEmpty() && stat(fonts.constData(), &file) == 0 && !S_ISREG(file.st_mode))
        return (QStringLiteral("FONTCONFIG_FILE \"%1\" is no font configuration file")
                    .arg(QString::fromLocal8Bit(fonts)));
    // A Wayland socket handed down is a descriptor already open; one that is no socket is no
    // compositor, nor one of another kind than a local stream (UDP) or one whose other end has
    // closed, which Qt's Wayland platform ends the program on without a word; the display is
    // sought elsewhere.
    const QByteArray handed = qgetenv("WAYLAND_SOCKET");
    if (!handed.isEmpty()) {
        bool number = false;
        const int fd = handed.toInt(&number);
        int type = 0;
        socklen_t length = sizeof type;
        sockaddr_storage address = {};
        socklen_t addressLength = sizeof address;
        pollfd closed = {fd, POLLRDHUP, 0};
        if (!number || fd < 0 || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 ||
            type != SOCK_STREAM ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) != 0 ||
            address.ss_family != AF_UNIX || poll(&closed, 1, 0) != 0)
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
