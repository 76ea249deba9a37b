/*
 * Wraps a QTimer whose interval and enabled flag both take effect through restart(), so it runs
 * only while enabled with a positive interval.
 */
#include "TTimer.h"

#include "Exception.h"

#include <QWidget>

TTimer::TTimer(QWidget* parent)
    : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit OnTimer(this); });
    restart();
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

void TTimer::setInterval(int milliseconds)
{
    // Zero is accepted and leaves the timer stopped; a negative value throws before anything has
    // changed.
    if (milliseconds < 0)
        throw Exception(QStringLiteral("Timer interval %1 is negative").arg(milliseconds));
    if (milliseconds == m_timer.interval())
        return;
    m_timer.setInterval(milliseconds);
    restart();
}

// A change of either property starts the interval afresh.
void TTimer::restart()
{
    if (m_enabled && m_timer.interval() > 0)
        m_timer.start();
    else
        m_timer.stop();
}
