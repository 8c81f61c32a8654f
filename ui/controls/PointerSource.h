// Which pointer a click came from: the player's own, or one a screen reader clicks with.
#pragma once

class QMouseEvent;

// A screen reader clicks through the accessibility registry, which on X11 makes its clicks with
// XTest; XInput 2 names the device each event came from, which Qt's mouse events do not pass on
// (6.4 gives every click the master pointer). Call once the application object exists: on X11
// it watches the X server's pointer events for their source.
void WatchPointerSources();

// Whether the click ending in release may be one a screen reader made: it came from an XTest
// device. Where nothing tells (Wayland, where readers make no clicks), it is the player's.
bool ClickMayBeReaders(const QMouseEvent* release);
