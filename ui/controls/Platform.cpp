// Choosing the display platform at start.
#include "Platform.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string_view>

std::string ChoosePlatform(const DisplayOffer& offer) {
    if (!offer.named.empty())
        return offer.named;
    // Qt tries the names in turn: where its Wayland plugin is missing or cannot connect, X11 is
    // next, and the start-up guard keeps the failed attempt quiet.
    if (offer.wayland)
        return offer.x11 ? "wayland;xcb" : "wayland";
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

namespace {

// Sets the window's property of that name to CARDINAL values.
void setCardinals(xcb_connection_t* connection, xcb_window_t window, std::string_view name,
                  std::initializer_list<quint32> values) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr);
    if (!atom)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL,
                        32, static_cast<uint32_t>(values.size()), std::data(values));
    std::free(atom);
}

} // namespace

void AskForNoShadow(QWidget& window) {
    // The offscreen platform offers the X11 interface too, without a connection (Qt 6.4 and 6.8).
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // picom and compton read their own switch. mutter has none: it draws no shadow for a window
    // that says it draws its own frame, here one of no width on any side.
    setCardinals(connection, id, "_COMPTON_SHADOW", {0});
    setCardinals(connection, id, "_GTK_FRAME_EXTENTS", {0, 0, 0, 0});
}
