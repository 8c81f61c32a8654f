// Telling a screen reader something that shows with no control of its own to read it from.
#pragma once

#include <QString>

class QWidget;

// Readers speak the message once the handler that gives it is done, after what its changes tell
// them of themselves, without moving their focus or review; a message that comes before the last
// is done cuts it short. With Qt 6.8 and later it is Qt's own announcement; before, readers hear
// it as a notification coming into sight, which Orca 43 speaks unasked. The notification is no
// control of the window, so neither review nor a reader's object navigation meets it.
void Announce(QWidget* window, const QString& message);
