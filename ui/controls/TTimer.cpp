// The timer: a Qt timer that calls the handler it is given while it is enabled.
#include "TTimer.h"

#include "TApplication.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void TTimer::setEnabled(bool on) {
    if (!on)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

void TTimer::tick() {
    TApplication::fire(onTimer, this);
}
