#include "SoundServerStream.h"

#include "GstPtr.h"

#include <cstring>

namespace media {

namespace {

bool isPulseSink(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "pulsesink") == 0;
}

} // namespace

bool opensServerStreamEarly(GstElement* audioSink)
{
    if (!audioSink)
        return false;
    if (!GST_IS_BIN(audioSink))
        return isPulseSink(audioSink);
    bool found = false;
    gst::IteratorPtr it(gst_bin_iterate_recurse(GST_BIN(audioSink)));
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(it.get(), &item) == GST_ITERATOR_OK) {
        found = isPulseSink(GST_ELEMENT(g_value_get_object(&item)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    return found;
}

void keepServerClockOut(GstElement* serverSink)
{
    g_object_set(serverSink, "provide-clock", FALSE, nullptr);
    // Placed once per start by the system clock, not steered by the stream's clock after it.
    gst_util_set_object_arg(G_OBJECT(serverSink), "slave-method", "none");
}

void closeServerStream(GstElement* audioSink)
{
    // READY releases the ring buffer and with it the server stream.
    gst_element_set_state(audioSink, GST_STATE_READY);
    gst_element_sync_state_with_parent(audioSink);
}

} // namespace media
