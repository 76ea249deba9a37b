// The floor the player is measured against: the same decode and colour conversion in a
// bare GStreamer pipeline, uridecodebin -> videoconvert -> BGRx -> fakesink sync=true for
// the picture and audioconvert -> audioresample -> autoaudiosink for the sound.
//
//   orvanne-bench-floor preroll FILE   prints the ms from building the pipeline to its preroll
//   orvanne-bench-floor play FILE      prerolls, plays to the end and prints the CPU seconds
//                                      (all threads) and wall seconds of the playing part
#include "BareGst.h"

#include <gst/gst.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace bench;

// Builds "first ! ... ! last" inside the pipeline and links the decoder's new pad to it.
void onPadAdded(GstElement*, GstPad* pad, gpointer data)
{
    auto* pipeline = static_cast<GstElement*>(data);
    CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    const char* media = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    const char* description = nullptr;
    if (g_str_has_prefix(media, "video/"))
        description = "videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true";
    else if (g_str_has_prefix(media, "audio/"))
        description = "audioconvert ! audioresample ! autoaudiosink";
    else
        return;
    GError* error = nullptr;
    GstElement* branch = gst_parse_bin_from_description(description, TRUE, &error);
    if (!branch) {
        g_printerr("floor: %s\n", error ? error->message : "cannot build a branch");
        g_clear_error(&error);
        return;
    }
    gst_bin_add(GST_BIN(pipeline), branch);
    gst_element_sync_state_with_parent(branch);
    Ptr<GstPad> sink(gst_element_get_static_pad(branch, "sink"));
    gst_pad_link(pad, sink.get());
}

// Waits for the pipeline's own ASYNC_DONE (true) or EOS (true), or an error (false).
bool await(GstElement* pipeline, GstMessageType done)
{
    Ptr<GstBus> bus(gst_element_get_bus(pipeline));
    for (;;) {
        MessagePtr message(gst_bus_timed_pop_filtered(bus.get(), 60 * GST_SECOND,
                                                      GstMessageType(done | GST_MESSAGE_ERROR)));
        if (!message)
            return false;
        if (reportedError(message.get(), "floor"))
            return false;
        if (GST_MESSAGE_SRC(message.get()) == GST_OBJECT(pipeline) || done == GST_MESSAGE_EOS)
            return true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[1], "preroll") != 0 && strcmp(argv[1], "play") != 0)) {
        g_printerr("usage: orvanne-bench-floor preroll|play FILE\n");
        return 2;
    }
    gst_init(nullptr, nullptr);
    CharPtr uri(gst_filename_to_uri(argv[2], nullptr));
    if (!uri)
        return 2;

    const double start = wallSeconds();
    Ptr<GstElement> pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("floor"))));
    GstElement* decoder = gst_element_factory_make("uridecodebin", nullptr);
    g_object_set(decoder, "uri", uri.get(), nullptr);
    gst_bin_add(GST_BIN(pipeline.get()), decoder);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(onPadAdded), pipeline.get());

    gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
    const bool prerolled = await(pipeline.get(), GST_MESSAGE_ASYNC_DONE);
    const double prerollMs = (wallSeconds() - start) * 1e3;
    bool ok = prerolled;
    if (prerolled && strcmp(argv[1], "preroll") == 0) {
        printf("%.1f\n", prerollMs);
    } else if (prerolled) {
        const double cpu0 = cpuSeconds();
        const double wall0 = wallSeconds();
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        ok = await(pipeline.get(), GST_MESSAGE_EOS);
        printf("%.3f %.3f\n", cpuSeconds() - cpu0, wallSeconds() - wall0);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return ok ? 0 : 1;
}
