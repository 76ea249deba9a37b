#pragma once

#include "GstPtr.h"

#include <atomic>
#include <functional>
#include <memory>

class QObject;

namespace media {

// Hands the pipeline's bus messages of the given types to the Qt thread: a sync handler
// refs each message and queues it to context, where handler runs. Works with any Qt event
// dispatcher (a GLib bus watch never fires when Qt runs without GLib). Other messages are
// dropped on the spot, so the bus never piles up.
class BusRelay {
public:
    // current: posted since the last newEpoch(), not before it.
    using Handler = std::function<void(GstMessage*, bool current)>;

    // Also relays, in order, the messages already waiting on the bus.
    BusRelay(GstElement* pipeline, GstMessageType types, QObject* context, Handler handler);
    // Removes the sync handler and relays nothing more; messages still queued die with context.
    ~BusRelay();
    BusRelay(const BusRelay&) = delete;
    BusRelay& operator=(const BusRelay&) = delete;

    // Marks messages posted from now on as current, those still queued as not: call it
    // before a flushing seek, whose new segment an end posted before it does not concern.
    void newEpoch();

    struct Target;

private:
    gst::ObjectPtr<GstBus> bus_;
    Target* target_ = nullptr; // owned by the bus's sync handler
};

} // namespace media
