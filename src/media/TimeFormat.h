#pragma once

#include <gst/gst.h>

#include <QtGlobal>

namespace media {

// The media's default time format: frames at the declared rate for media with a picture,
// milliseconds otherwise. Counts are 32-bit, clamped rather than wrapped.
class TimeFormat {
public:
    TimeFormat() = default; // milliseconds
    // Frames at fpsN/fpsD per second; milliseconds when the stream declares no rate.
    static TimeFormat frames(int fpsN, int fpsD);

    qint32 toUnits(GstClockTime time) const;
    // Rounded up: a target before a frame's own timestamp would select the frame before.
    GstClockTime toTime(qint32 units) const;

private:
    guint64 perSecondN_ = 1000;
    guint64 perSecondD_ = 1;
};

} // namespace media
