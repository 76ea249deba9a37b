// playbin, as the media device had it, against pipelines built by hand, without Qt: the
// same appsink (BGRx, two buffers, dropping) whose callback maps and unmaps each frame, and
// autoaudiosink for the sound.
//
//   orvanne-bench-pipelines KIND preroll FILE   ms from building the pipeline to the first
//                                               frame at the appsink (it prerolls on it)
//   orvanne-bench-pipelines KIND play FILE      CPU seconds (all threads) and wall seconds of
//                                               the playing part, and the frames received
//
// KIND is playbin (the video-sink is the appsink), own (uridecodebin3 -> videoconvertscale ->
// appsink; audioconvert -> audioresample -> autoaudiosink) or own2 (the same with uridecodebin).
#include <gst/app/gstappsink.h>
#include "BareGst.h"

#include <gst/gst.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace bench;

std::atomic<int> framesReceived{0};
std::atomic<gint64> firstFrameAt{0};

// What the player's frame sink does with a frame on the streaming thread, less the hand-over.
GstFlowReturn onSample(GstAppSink* sink, gpointer)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        volatile guint8 first = map.size ? map.data[0] : 0;
        (void)first;
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    ++framesReceived;
    return GST_FLOW_OK;
}

// The first frame's arrival is the open's end: uridecodebin3 lets the pipeline report its
// preroll before the sinks it has yet to link have any.
GstFlowReturn onPreroll(GstAppSink*, gpointer)
{
    gint64 none = 0;
    firstFrameAt.compare_exchange_strong(none, g_get_monotonic_time());
    return GST_FLOW_OK;
}

GstElement* makeAppSink()
{
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    CapsPtr caps(gst_caps_from_string("video/x-raw,format=BGRx,pixel-aspect-ratio=1/1"));
    g_object_set(sink, "caps", caps.get(), "max-buffers", 2u, "drop", TRUE, "sync", TRUE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    callbacks.new_preroll = onPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, nullptr, nullptr);
    return sink;
}

// Links the decoder's new pad to a chain of its kind, built inside the pipeline.
void onPadAdded(GstElement*, GstPad* pad, gpointer data)
{
    auto* pipeline = static_cast<GstElement*>(data);
    CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    const char* media = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    GstElement* first = nullptr;
    if (g_str_has_prefix(media, "video/")) {
        first = gst_element_factory_make("videoconvertscale", nullptr);
        GstElement* sink = makeAppSink();
        gst_bin_add_many(GST_BIN(pipeline), first, sink, nullptr);
        gst_element_link(first, sink);
        gst_element_sync_state_with_parent(sink);
    } else if (g_str_has_prefix(media, "audio/")) {
        first = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
        gst_bin_add_many(GST_BIN(pipeline), first, resample, sink, nullptr);
        gst_element_link_many(first, resample, sink, nullptr);
        gst_element_sync_state_with_parent(sink);
        gst_element_sync_state_with_parent(resample);
    } else {
        return;
    }
    gst_element_sync_state_with_parent(first);
    Ptr<GstPad> sinkPad(gst_element_get_static_pad(first, "sink"));
    gst_pad_link(pad, sinkPad.get());
}

// As the media device sets up libav's decoders.
void withoutDirectRendering(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    if (name && g_str_has_prefix(name, "avdec_"))
        g_object_set(element, "direct-rendering", FALSE, nullptr);
}

void onElementSetup(GstElement*, GstElement* element, gpointer)
{
    withoutDirectRendering(element);
}

void onDeepElementAdded(GstBin*, GstBin*, GstElement* element, gpointer)
{
    withoutDirectRendering(element);
}

// playbin's flags as the media device sets them: everything but the software colour balance.
constexpr guint kSoftColourBalance = 1u << 10;

GstElement* makePipeline(const std::string& kind, const char* uri)
{
    if (kind == "playbin") {
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        g_object_set(playbin, "uri", uri, "video-sink", makeAppSink(), "audio-sink",
                     gst_element_factory_make("autoaudiosink", nullptr), nullptr);
        guint flags = 0;
        g_object_get(playbin, "flags", &flags, nullptr);
        g_object_set(playbin, "flags", flags & ~kSoftColourBalance, nullptr);
        g_signal_connect(playbin, "element-setup", G_CALLBACK(onElementSetup), nullptr);
        return GST_ELEMENT(gst_object_ref_sink(playbin));
    }
    GstElement* pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("own")));
    GstElement* decoder = gst_element_factory_make(kind == "own" ? "uridecodebin3" : "uridecodebin", nullptr);
    g_object_set(decoder, "uri", uri, nullptr);
    gst_bin_add(GST_BIN(pipeline), decoder);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(onPadAdded), pipeline);
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(onDeepElementAdded), nullptr);
    return pipeline;
}

// Waits for the first frame at the appsink and the pipeline's own ASYNC_DONE, or for EOS
// (true), or an error (false).
bool await(GstElement* pipeline, GstMessageType done)
{
    Ptr<GstBus> bus(gst_element_get_bus(pipeline));
    bool asyncDone = false;
    const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    for (;;) {
        if (asyncDone && firstFrameAt != 0)
            return true;
        if (g_get_monotonic_time() > deadline)
            return false;
        // Fine-grained only until the first frame: the polling would cost CPU while playing.
        const GstClockTime wait = firstFrameAt != 0 ? 100 * GST_MSECOND : GST_MSECOND;
        MessagePtr message(gst_bus_timed_pop_filtered(bus.get(), wait,
                                                      GstMessageType(done | GST_MESSAGE_ERROR)));
        if (!message)
            continue;
        if (reportedError(message.get(), "pipelines"))
            return false;
        if (done == GST_MESSAGE_EOS)
            return true;
        asyncDone = asyncDone || GST_MESSAGE_SRC(message.get()) == GST_OBJECT(pipeline);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc == 4 ? argv[1] : "";
    if ((kind != "playbin" && kind != "own" && kind != "own2")
        || (strcmp(argv[2], "preroll") != 0 && strcmp(argv[2], "play") != 0)) {
        g_printerr("usage: orvanne-bench-pipelines playbin|own|own2 preroll|play FILE\n");
        return 2;
    }
    gst_init(nullptr, nullptr);
    CharPtr uri(gst_filename_to_uri(argv[3], nullptr));
    if (!uri)
        return 2;

    const double start = wallSeconds();
    Ptr<GstElement> pipeline(makePipeline(kind, uri.get()));
    gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
    const bool prerolled = await(pipeline.get(), GST_MESSAGE_ASYNC_DONE);
    const double prerollMs = (double(firstFrameAt) / 1e6 - start) * 1e3;
    bool ok = prerolled;
    if (prerolled && strcmp(argv[2], "preroll") == 0) {
        printf("%.1f\n", prerollMs);
    } else if (prerolled) {
        const double cpu0 = cpuSeconds();
        const double wall0 = wallSeconds();
        const int frames0 = framesReceived;
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        ok = await(pipeline.get(), GST_MESSAGE_EOS);
        printf("%.3f %.3f %d\n", cpuSeconds() - cpu0, wallSeconds() - wall0, framesReceived - frames0);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return ok ? 0 : 1;
}
