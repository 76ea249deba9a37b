#include "FrameSink.h"

#include "Elements.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <string>

namespace media {

// Shared between the Qt thread and the streaming thread; the appsink holds its own
// reference, so a callback can never outlive it.
struct FrameSink::Slot {
    Deliver deliver;

    std::mutex mutex;
    QObject* context = nullptr; // cleared when the sink goes, even if the pipeline lives on
    QImage pending;            // newest frame not yet delivered
    bool deliveryQueued = false;
    GstClockTime lastTime = GST_CLOCK_TIME_NONE;

    // The caps of the frames and their layout, read once per caps rather than per frame.
    // Streaming thread only: appsink runs its callbacks one at a time.
    gst::CapsPtr caps;
    GstVideoInfo info{};
};

namespace {

// GstVideoSink's own default.
constexpr gint64 kMaxLateness = 20 * GST_MSECOND;

// Keeps a frame's buffer mapped, and so alive, for as long as a QImage looks at its memory:
// the mapping holds a reference to the buffer. The sample the buffer came in is not kept,
// since appsink reuses its sample for the next frame and needs it writable then.
struct MappedFrame {
    GstVideoFrame frame{};

    ~MappedFrame() { gst_video_frame_unmap(&frame); }
};

void releaseMappedFrame(void* info)
{
    delete static_cast<MappedFrame*>(info);
}

GstClockTime streamTime(GstSample* sample, GstBuffer* buffer)
{
    const GstSegment* segment = gst_sample_get_segment(sample);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!segment || segment->format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(pts))
        return GST_CLOCK_TIME_NONE;
    guint64 time = 0;
    // A frame that starts before an accurate seek's target lies before the segment start.
    const int sign = gst_segment_to_stream_time_full(segment, GST_FORMAT_TIME, pts, &time);
    return sign > 0 ? time : sign < 0 ? 0 : GST_CLOCK_TIME_NONE;
}

// The layout of frames with these caps; false when they are not a picture.
bool layoutOf(FrameSink::Slot& slot, GstCaps* caps)
{
    if (caps != slot.caps.get()) {
        slot.caps.reset(gst_caps_ref(caps));
        if (!gst_video_info_from_caps(&slot.info, caps))
            slot.info.width = 0;
    }
    return slot.info.width > 0 && slot.info.height > 0;
}

void handOver(const std::shared_ptr<FrameSink::Slot>& slotRef, gst::SamplePtr sample)
{
    FrameSink::Slot& slot = *slotRef;
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    GstCaps* caps = gst_sample_get_caps(sample.get());
    if (!buffer || !caps || !layoutOf(slot, caps))
        return;
    const GstClockTime time = streamTime(sample.get(), buffer);

    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &slot.info, buffer, GST_MAP_READ))
        return;
    auto mapped = std::make_unique<MappedFrame>();
    mapped->frame = frame;
    const auto* data = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const qsizetype stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    QImage image(data, slot.info.width, slot.info.height, stride, QImage::Format_RGB32, releaseMappedFrame,
                 mapped.get());
    if (image.isNull())
        return; // Qt did not take the frame: unique_ptr still owns it
    mapped.release();

    std::lock_guard lock(slot.mutex);
    if (!slot.context)
        return;
    std::swap(slot.pending, image); // the undelivered frame, if any, is dropped after the lock
    slot.lastTime = time;
    if (slot.deliveryQueued)
        return;
    slot.deliveryQueued = true;
    auto deliver = [slotRef] {
        QImage next;
        {
            std::lock_guard guard(slotRef->mutex);
            std::swap(next, slotRef->pending);
            slotRef->deliveryQueued = false;
        }
        if (!next.isNull())
            slotRef->deliver(next);
    };
    QMetaObject::invokeMethod(slot.context, deliver, Qt::QueuedConnection);
}

GstFlowReturn onPreroll(GstAppSink* sink, gpointer data)
{
    if (gst::SamplePtr sample{gst_app_sink_pull_preroll(sink)})
        handOver(*static_cast<std::shared_ptr<FrameSink::Slot>*>(data), std::move(sample));
    return GST_FLOW_OK;
}

GstFlowReturn onSample(GstAppSink* sink, gpointer data)
{
    if (gst::SamplePtr sample{gst_app_sink_pull_sample(sink)})
        handOver(*static_cast<std::shared_ptr<FrameSink::Slot>*>(data), std::move(sample));
    return GST_FLOW_OK;
}

void dropSlotRef(gpointer data)
{
    delete static_cast<std::shared_ptr<FrameSink::Slot>*>(data);
}

} // namespace

FrameSink::FrameSink(QObject* context, Deliver deliver)
    : slot_(std::make_shared<Slot>())
{
    slot_->context = context;
    slot_->deliver = std::move(deliver);

    bin_ = gst::adoptFloating(gst_bin_new("orvanne-video-sink"));
    appsink_ = makeElement("appsink");

    gst::CapsPtr caps(gst_caps_from_string("video/x-raw,format=BGRx,pixel-aspect-ratio=1/1"));
    // A small queue that drops: a late frame is worth nothing to a player. As a video
    // sink does, a frame more than 20 ms late is dropped and the lateness is reported
    // upstream, so a decoder that cannot keep up skips frames instead of the picture
    // falling behind the sound.
    g_object_set(appsink_.get(), "caps", caps.get(), "max-buffers", 2u, "drop", TRUE,
                 "enable-last-sample", FALSE, "qos", TRUE, "max-lateness", kMaxLateness, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = onPreroll;
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink_.get()), &callbacks,
                               new std::shared_ptr<Slot>(slot_), dropSlotRef);

    // The bin takes a reference of its own to the child.
    gst_bin_add(GST_BIN(bin_.get()), appsink_.get());
    gst::ObjectPtr<GstPad> target(gst_element_get_static_pad(appsink_.get(), "sink"));
    gst_element_add_pad(bin_.get(), gst_ghost_pad_new("sink", target.get()));
}

FrameSink::~FrameSink()
{
    std::lock_guard lock(slot_->mutex);
    slot_->context = nullptr;
    slot_->pending = QImage();
}

bool FrameSink::negotiated(Format* format) const
{
    gst::ObjectPtr<GstPad> pad(gst_element_get_static_pad(appsink_.get(), "sink"));
    gst::CapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps.get()) || info.width <= 0 || info.height <= 0)
        return false;
    int width = info.width;
    if (info.par_n > 0 && info.par_d > 0 && info.par_n != info.par_d)
        width = int(gst_util_uint64_scale_int_round(guint64(width), info.par_n, info.par_d));
    format->size = QSize(width, info.height);
    format->fpsN = info.fps_n > 0 && info.fps_d > 0 ? info.fps_n : 0;
    format->fpsD = info.fps_n > 0 && info.fps_d > 0 ? info.fps_d : 1;
    return true;
}

GstClockTime FrameSink::lastFrameTime() const
{
    std::lock_guard lock(slot_->mutex);
    return slot_->lastTime;
}

void FrameSink::forget()
{
    std::lock_guard lock(slot_->mutex);
    slot_->pending = QImage();
    slot_->lastTime = GST_CLOCK_TIME_NONE;
}

} // namespace media
