/*
 * Checks conditions from a 10 ms timer or a nested wait, so a test can act while a modal loop
 * holds it.
 */
#include "Poll.h"

#include <QCoreApplication>
#include <QTest>

namespace testkit {

QPointer<QTimer> when(std::function<bool()> condition, std::function<void()> action)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, condition = std::move(condition), action = std::move(action)] {
        if (!condition())
            return;
        // Stopped before action runs: action may enter a loop of its own, where a live timer would
        // fire again and repeat it.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(10);
    return poll;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace testkit
