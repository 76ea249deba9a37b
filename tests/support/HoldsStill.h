#pragma once

#include <functional>

namespace testkit {

// Waits until value has stayed the same for stillMs in a row while frames and timer ticks
// were handled; false when it still moved after timeoutMs. For "a pause holds": a pause or
// a stop lands on the frame being decoded, however long that takes, and the value read
// after it must then stay put. The still window itself is an absence check.
bool holdsStill(const std::function<int()>& value, int stillMs, int timeoutMs = 10000);

} // namespace testkit
