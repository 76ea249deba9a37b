#include "FrameSteps.h"

#include <utility>

namespace media {

void FrameSteps::ask(GstElement* pipeline, qint32 from, qint32 count)
{
    target_ = from + count;
    if (inFlight_)
        waiting_ += count;
    else
        send(pipeline, count);
}

bool FrameSteps::done(GstElement* pipeline, GstMessage* stepDone)
{
    GstFormat format = GST_FORMAT_UNDEFINED;
    gboolean eos = FALSE;
    gst_message_parse_step_done(stepDone, &format, nullptr, nullptr, nullptr, nullptr, nullptr, &eos);
    // playbin follows a frame step with a time step of the audio sink: not ours.
    if (format != GST_FORMAT_BUFFERS || !inFlight_)
        return false;
    inFlight_ = false;
    if (eos) {
        cancel();
        return true;
    }
    if (waiting_ > 0)
        send(pipeline, std::exchange(waiting_, 0));
    return false;
}

void FrameSteps::cancel()
{
    inFlight_ = false;
    waiting_ = 0;
}

void FrameSteps::send(GstElement* pipeline, qint32 count)
{
    inFlight_ = gst_element_send_event(pipeline,
                                       gst_event_new_step(GST_FORMAT_BUFFERS, guint64(count), 1.0, TRUE, FALSE));
}

} // namespace media
