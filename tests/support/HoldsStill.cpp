/*
 * Polls a value about every 10 ms and restarts a stopwatch at each change, until the value has
 * rested long enough or the deadline passes.
 */
#include "HoldsStill.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

namespace testkit {

bool holdsStill(const std::function<int()>& value, int stillMs, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    int last = value();
    QElapsedTimer still;
    still.start();
    while (!deadline.hasExpired()) {
        QTest::qWait(10);
        const int now = value();
        if (now != last) {
            last = now;
            // With stillMs 300, a change after 250 ms starts the full 300 again.
            still.restart();
        } else if (still.elapsed() >= stillMs) {
            return true;
        }
    }
    return false;
}

} // namespace testkit
