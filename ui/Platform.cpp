// Choosing the display platform at start.
#include "Platform.h"

#include <QtGlobal>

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
