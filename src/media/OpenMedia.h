#pragma once

// What the device holds for one open media.

#include "BusRelay.h"
#include "FrameSink.h"
#include "FrameSteps.h"
#include "MediaError.h"
#include "Pipeline.h"
#include "TimeFormat.h"

#include <QObject>

#include <gst/gst.h>

#include <memory>
#include <vector>

namespace media {

// What one open media holds. teardown releases it and resets it as a whole, so nothing of
// one open is carried into the next.
struct OpenMedia {
    // Torn down in reverse.
    std::unique_ptr<QObject> context; // queued calls of this media die with it
    Pipeline media;
    std::unique_ptr<FrameSink> frames;
    std::unique_ptr<BusRelay> relay;
    int ticksAtEnd = 0; // end watch: ticks the playing stream has stood at its end

    bool video = false;
    FrameSink::Format format;
    TimeFormat units;
    GstClockTime duration = GST_CLOCK_TIME_NONE;
    bool atEnd = false;          // position is the length until a seek moves away
    qint32 seekTarget = 0;       // reported for video until the sought frame arrives
    GstClockTime segmentStart = 0; // stream time of the last flushing seek (0 after the open)
    bool errorReported = false;  // one failure posts several ERRORs; report the first
    bool serverStreamUnplayed = false; // see SoundServerStream.h; until the first Play
    std::vector<MissingPlugin> missing; // streams left out for want of a plug-in
    FrameSteps steps;
};

} // namespace media
