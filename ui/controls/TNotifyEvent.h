// The event handler type the controls call: a plain callback told which object fired it.
#pragma once

#include <functional>

class QObject;

using TNotifyEvent = std::function<void(QObject* sender)>;
