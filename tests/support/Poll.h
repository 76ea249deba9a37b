#pragma once

#include <QPointer>
#include <QTimer>

#include <functional>

namespace testkit {

// Runs action once, from whatever loop is running (a modal one too), as soon as condition
// holds. The returned timer is the poll; deleting it cancels a pending action.
QPointer<QTimer> when(std::function<bool()> condition, std::function<void()> action);

// Waits inside whatever loop is running until condition holds; false once timeoutMs have
// passed. For checks made from a modal loop, where QTRY_* cannot return from the test function.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace testkit
