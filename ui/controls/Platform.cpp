// Choosing the display platform at start.
#include "Platform.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

std::string ChoosePlatform(const DisplayOffer& offer) {
    if (!offer.named.empty())
        return offer.named;
    if (!offer.x11 && offer.wayland)
        return "wayland";
    return "xcb";
}

DisplayOffer OfferFromEnvironment() {
    DisplayOffer offer;
    offer.named = qgetenv("QT_QPA_PLATFORM").toStdString();
    offer.x11 = !qgetenv("DISPLAY").isEmpty();
    offer.wayland = !qgetenv("WAYLAND_DISPLAY").isEmpty() || !qgetenv("WAYLAND_SOCKET").isEmpty();
    return offer;
}

bool KeysByAlpha(const QString& platformName) {
    return platformName.startsWith(QLatin1String("wayland"));
}

void AskForNoShadow(QWidget& window) {
    // The offscreen platform offers the X11 interface too, without a connection (Qt 6.4 and 6.8).
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const char name[] = "_COMPTON_SHADOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    const quint32 off = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), atom->atom, XCB_ATOM_CARDINAL,
                        32, 1, &off);
    std::free(atom);
}
