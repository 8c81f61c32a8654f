// A millisecond timer that calls its handler every interval while it runs.
#pragma once

#include "TNotifyEvent.h"

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
public:
    explicit TTimer(QObject* parent);

    int Interval() const { return timer_.interval(); }
    void setInterval(int milliseconds) { timer_.setInterval(milliseconds); }

    bool Enabled() const { return timer_.isActive(); }
    // Enabling a running timer leaves its countdown alone; stopping and enabling restarts it.
    void setEnabled(bool on);

    // Milliseconds until the next tick; -1 while stopped.
    int RemainingTime() const { return timer_.remainingTime(); }

    // Calls OnTimer as a tick would, for tests that must not wait the interval.
    void tick();

    TNotifyEvent OnTimer;

private:
    QTimer timer_;
};
