// The ways round Qt's shortcomings; QtWorkarounds.h says for each what it is for.
#include "QtWorkarounds.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <malloc.h>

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

void KeepToTheBuiltInTheme() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME"))
        return;
    for (const char* hint :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(hint);
}

void KeepReturningLargeBuffers() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace qtworkarounds
