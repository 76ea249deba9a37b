#pragma once

#include "GstPtr.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class QObject;

namespace media {

// The video sink at the end of the picture chain (Pipeline.h): an appsink asking for
// square-pixel BGRx, which is QImage::Format_RGB32 as it stands. The chain's converter
// converts and scales to that, once. Each frame is wrapped in a
// QImage over the mapped buffer (no copy) and handed to the Qt thread queued; only the
// newest undelivered frame is kept, so a slow receiver drops frames instead of queueing
// them. Frames that reach the sink over 20 ms late are dropped there, and the lateness is
// reported upstream (QoS), as GStreamer's video sinks do: a machine too slow for the
// picture shows fewer frames in step with the sound rather than every frame ever later.
class FrameSink {
public:
    using Deliver = std::function<void(const QImage&)>;

    // deliver runs on context's thread. context must outlive the sink; once the sink is
    // destroyed, frames the pipeline still produces go nowhere.
    FrameSink(QObject* context, Deliver deliver);
    ~FrameSink();
    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;

    GstElement* element() const { return bin_.get(); }

    // Negotiated picture, valid once the pipeline has prerolled.
    struct Format {
        QSize size;      // display size (pixel aspect applied)
        int fpsN = 0;    // 0 when the stream declares no frame rate
        int fpsD = 1;
    };
    bool negotiated(Format* format) const;

    // Stream time of the last frame handed over, GST_CLOCK_TIME_NONE after forget().
    GstClockTime lastFrameTime() const;
    // Drops the undelivered frame and the last frame time (before a flushing seek).
    void forget();

    struct Slot;

private:
    gst::ObjectPtr<GstElement> bin_;
    gst::ObjectPtr<GstElement> appsink_;
    std::shared_ptr<Slot> slot_;
};

} // namespace media
