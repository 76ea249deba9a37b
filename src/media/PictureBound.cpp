/*
 * Builds a pass-through element whose sink pad carries a probe that checks the picture size in
 * each caps event. Too large a size posts an error and sets a flag kept with the probe. From then
 * on the same probe drops the buffers and hands a flow error upstream. This works because caps
 * travel ahead of the buffers they describe.
 */
#include "PictureBound.h"

#include "Elements.h"

#include <string>

namespace media {

namespace {

// Set once the pictures were refused; the streaming thread alone touches it.
struct Refusal {
    bool refused = false;
};

bool tooLarge(GstCaps* caps, int* width, int* height)
{
    const GstStructure* s = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    // Caps without both integers are let through, as there is no size to judge.
    if (!s || !gst_structure_get_int(s, "width", width) || !gst_structure_get_int(s, "height", height))
        return false;
    // Widened before multiplying, since 65536 x 65536 would overflow an int. 8192 x 8192 equals
    // the bound and passes; 8193 x 8192 is refused.
    return static_cast<long long>(*width) * *height > kMaxPicturePixels;
}

GstPadProbeReturn watchPictures(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto& state = *static_cast<Refusal*>(data);
    const bool isEvent = GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM;
    if (GstEvent* event = isEvent ? GST_PAD_PROBE_INFO_EVENT(info) : nullptr; event && GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        int width = 0;
        int height = 0;
        if (!tooLarge(caps, &width, &height))
            return GST_PAD_PROBE_OK;
        state.refused = true;
        gst::ObjectPtr<GstElement> element(gst_pad_get_parent_element(pad));
        const std::string text = "The video's pictures are " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels, larger than the player can show.";
        GST_ELEMENT_ERROR(element.get(), STREAM, FORMAT, ("%s", text.c_str()), (nullptr));
        // With the event dropped, the converter downstream never negotiates the refused size.
        return GST_PAD_PROBE_DROP;
    }
    const bool isData = GST_PAD_PROBE_INFO_TYPE(info) & (GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST);
    if (!state.refused || !isData)
        return GST_PAD_PROBE_OK;
    // Stops the thread that feeds the refused pictures instead of letting it run on.
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_NOT_NEGOTIATED;
    return GST_PAD_PROBE_DROP;
}

void freeRefusal(gpointer data)
{
    delete static_cast<Refusal*>(data);
}

} // namespace

gst::ObjectPtr<GstElement> makePictureBound()
{
    auto element = makeElement("identity", "orvanne-picture-bound");
    g_object_set(element.get(), "silent", TRUE, nullptr);
    gst::ObjectPtr<GstPad> pad(gst_element_get_static_pad(element.get(), "sink"));
    // The probe owns the Refusal: GStreamer calls freeRefusal when the probe goes away, at the
    // latest with the pad.
    gst_pad_add_probe(pad.get(),
                      GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER
                                      | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      watchPictures, new Refusal, freeRefusal);
    return element;
}

} // namespace media
