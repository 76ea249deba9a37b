#include "FrameSteps.h"

#include <utility>

namespace media {

void FrameSteps::ask(GstElement* videoSink, qint32 from, qint32 count)
{
    target_ = from + count;
    if (inFlight_)
        waiting_ += count;
    else
        send(videoSink, count);
}

bool FrameSteps::done(GstElement* videoSink, GstElement* audioSink, GstMessage* stepDone)
{
    GstFormat format = GST_FORMAT_UNDEFINED;
    guint64 duration = 0;
    gboolean eos = FALSE;
    gst_message_parse_step_done(stepDone, &format, nullptr, nullptr, nullptr, nullptr, &duration, &eos);
    // The audio sink's time step ends in a STEP_DONE of its own, in time.
    if (format != GST_FORMAT_BUFFERS)
        return false;
    // Even for a step cancelled meanwhile: the picture moved on, so must the sound.
    if (audioSink && GST_CLOCK_TIME_IS_VALID(duration) && duration > 0)
        gst_element_send_event(audioSink, gst_event_new_step(GST_FORMAT_TIME, duration, 1.0, TRUE, FALSE));
    if (!inFlight_)
        return false;
    inFlight_ = false;
    if (eos) {
        cancel();
        return true;
    }
    if (waiting_ > 0)
        send(videoSink, std::exchange(waiting_, 0));
    return false;
}

void FrameSteps::cancel()
{
    inFlight_ = false;
    waiting_ = 0;
}

void FrameSteps::send(GstElement* videoSink, qint32 count)
{
    inFlight_ = gst_element_send_event(videoSink,
                                       gst_event_new_step(GST_FORMAT_BUFFERS, guint64(count), 1.0, TRUE, FALSE));
}

} // namespace media
