#pragma once

#include <gst/gst.h>

#include <QtGlobal>

namespace media {

// Frame steps of a paused pipeline, one in flight at a time: steps asked for meanwhile
// are gathered and sent as one once it is done. The video sink steps by frames; the audio
// sink then follows by the time they covered, so that sound and picture stay together.
class FrameSteps {
public:
    bool inFlight() const { return inFlight_; }
    qint32 target() const { return target_; } // the frame all asked steps lead to

    // count frames on from frame `from`, where the last asked step leads.
    void ask(GstElement* videoSink, qint32 from, qint32 count);
    // Takes a STEP_DONE message; true when it ends our step at the end of the stream.
    bool done(GstElement* videoSink, GstElement* audioSink, GstMessage* stepDone);
    void cancel();

private:
    void send(GstElement* videoSink, qint32 count);

    bool inFlight_ = false;
    qint32 waiting_ = 0; // frames asked for while one step is in flight
    qint32 target_ = 0;
};

} // namespace media
