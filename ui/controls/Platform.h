// Which of the desktop's display servers the window opens on, and how it is cut out there.
#pragma once

#include <QString>

#include <string>

// What the environment offers the program at start.
struct DisplayOffer {
    std::string named;    // QT_QPA_PLATFORM: a platform the user asked for, empty if none
    bool x11 = false;     // an X server is named (DISPLAY)
    bool wayland = false; // a Wayland compositor is named (WAYLAND_DISPLAY or WAYLAND_SOCKET)
};

// The Qt platform to start: the user's own choice, else Wayland wherever a compositor is named,
// with X11 to fall back on where there is an X server too (on a Wayland desktop that is its
// XWayland, where a window's see-through parts would neither show nor pass clicks to the Wayland
// windows below), else X11. With nothing offered it is X11, whose failure names the missing
// DISPLAY. The result may name several platforms, separated by ";", for Qt to try in turn.
std::string ChoosePlatform(const DisplayOffer& offer);

// The offer as this process's environment makes it.
DisplayOffer OfferFromEnvironment();

class QWidget;

// Asks an X11 compositing manager (picom, compton, mutter) to draw no shadow for window: it would
// draw one around the window's whole box, seen through the cut-out parts. Does nothing elsewhere.
void AskForNoShadow(QWidget& window);

// True where a window's shape bounds only the pointer, so the key must be cut out by alpha too.
bool KeysByAlpha(const QString& platformName);
