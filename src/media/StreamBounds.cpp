/*
 * Builds GStreamer identity elements that pass a stream on until its caps announce a format beyond
 * a limit. A probe on the element's sink pad hands the first structure of each caps event to the
 * refusal function stored with it. A non-empty answer is posted as an element error and the event
 * is dropped; buffers that follow are dropped as well. Caps travel ahead of the buffers they
 * describe, so the check comes before the data.
 */
#include "StreamBounds.h"

#include "Elements.h"

#include <string>

namespace media {

namespace {

// Why a stream with these caps is refused, in the user's words, or nothing.
using Refusal = std::string (*)(const GstStructure* format);

struct Bound {
    Refusal refusal;
    bool refused = false; // the streaming thread alone touches it
};

std::string pictureRefusal(const GstStructure* format)
{
    int width = 0;
    int height = 0;
    // Widened before multiplying, since two large ints can overflow 32 bits. The limit itself
    // passes: 8192 x 8192 does, 8193 x 8192 is refused. Caps lacking either field pass too.
    if (!gst_structure_get_int(format, "width", &width) || !gst_structure_get_int(format, "height", &height)
        || static_cast<long long>(width) * height <= kMaxPicturePixels)
        return {};
    return "The video's pictures are " + std::to_string(width) + " x " + std::to_string(height)
        + " pixels, larger than the player can show.";
}

std::string soundRefusal(const GstStructure* format)
{
    int channels = 0;
    // 1 to 63 channels pass, as do caps naming no count; 0 and 64 each get their own text below.
    if (!gst_structure_get_int(format, "channels", &channels) || (channels > 0 && channels <= kMaxSoundChannels))
        return {};
    if (channels <= 0)
        return "The sound has no channels.";
    return "The sound has " + std::to_string(channels) + " channels, more than the player can play.";
}

GstPadProbeReturn watchFormat(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto& bound = *static_cast<Bound*>(data);
    const bool isEvent = GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM;
    if (GstEvent* event = isEvent ? GST_PAD_PROBE_INFO_EVENT(info) : nullptr; event && GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        // Empty caps have no structure to fetch and count as accepted.
        const GstStructure* format = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
        const std::string text = format ? bound.refusal(format) : std::string();
        if (text.empty())
            return GST_PAD_PROBE_OK;
        bound.refused = true;
        gst::ObjectPtr<GstElement> element(gst_pad_get_parent_element(pad));
        GST_ELEMENT_ERROR(element.get(), STREAM, FORMAT, ("%s", text.c_str()), (nullptr));
        return GST_PAD_PROBE_DROP;
    }
    const bool isData = GST_PAD_PROBE_INFO_TYPE(info) & (GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST);
    if (!bound.refused || !isData)
        return GST_PAD_PROBE_OK;
    // Stops the thread that feeds the refused stream instead of letting it run on.
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_NOT_NEGOTIATED;
    // Without the flow value set above, the upstream push would see a dropped buffer as
    // GST_FLOW_OK and carry on.
    return GST_PAD_PROBE_DROP;
}

void freeBound(gpointer data)
{
    delete static_cast<Bound*>(data);
}

gst::ObjectPtr<GstElement> makeBound(const char* name, Refusal refusal)
{
    auto element = makeElement("identity", name);
    g_object_set(element.get(), "silent", TRUE, nullptr);
    gst::ObjectPtr<GstPad> pad(gst_element_get_static_pad(element.get(), "sink"));
    // The probe owns the Bound: freeBound deletes it when the probe goes, so each element keeps
    // its own refused flag.
    gst_pad_add_probe(pad.get(),
                      GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER
                                      | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      watchFormat, new Bound{refusal}, freeBound);
    return element;
}

} // namespace

gst::ObjectPtr<GstElement> makePictureBound()
{
    return makeBound("orvanne-picture-bound", pictureRefusal);
}

gst::ObjectPtr<GstElement> makeSoundBound()
{
    return makeBound("orvanne-sound-bound", soundRefusal);
}

} // namespace media
