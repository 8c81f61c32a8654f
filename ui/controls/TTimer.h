// A millisecond timer that calls its handler every interval while it runs.
#pragma once

#include "TNotifyEvent.h"

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
public:
    explicit TTimer(QObject* parent);

    int interval() const { return timer_.interval(); }
    void setInterval(int milliseconds) { timer_.setInterval(milliseconds); }

    bool isEnabled() const { return timer_.isActive(); }
    // Enabling a running timer leaves its countdown alone; stopping and enabling restarts it.
    void setEnabled(bool on);

    // Milliseconds until the next tick; -1 while stopped.
    int remainingTime() const { return timer_.remainingTime(); }

    // Calls onTimer as a tick would, for tests that must not wait the interval.
    void tick();

    TNotifyEvent onTimer;

private:
    QTimer timer_;
};
