#include "DecoderShut.h"

#include "GstPtr.h"

#include <gst/video/gstvideodecoder.h>

#include <thread>

namespace media {

namespace {

GQuark pictureOutKey()
{
    return g_quark_from_static_string("orvanne-picture-out");
}

GstPadProbeReturn notePictureOut(GstPad*, GstPadProbeInfo*, gpointer decoder)
{
    g_object_set_qdata(G_OBJECT(decoder), pictureOutKey(), GINT_TO_POINTER(1));
    return GST_PAD_PROBE_REMOVE;
}

// Its next picture would be its first, negotiated on the way out, and its drain may be to
// come or under way. Once a picture is out, later ones come from a pool that stays active
// until the decoder itself stops; a decoder that has sent the end on has drained.
bool mayYetDrainItsFirstPicture(GstVideoDecoder* decoder)
{
    if (g_object_get_qdata(G_OBJECT(decoder), pictureOutKey()))
        return false;
    const gst::EventPtr end(gst_pad_get_sticky_event(GST_VIDEO_DECODER_SRC_PAD(decoder), GST_EVENT_EOS, 0));
    return !end;
}

// The input pad's stream lock is held by whichever thread is inside the decoder with data
// or an event, a drain included. That thread may also be held further down once the first
// picture is out (a sink waiting in preroll), where the decoder is safe: so the wait ends
// on either, and at bound, since a broken decoder may never return.
bool takeStreamLockUnlessStarted(GstVideoDecoder* decoder, std::chrono::milliseconds bound)
{
    GstPad* input = GST_VIDEO_DECODER_SINK_PAD(decoder);
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!g_rec_mutex_trylock(GST_PAD_GET_STREAM_LOCK(input))) {
        if (!mayYetDrainItsFirstPicture(decoder) || std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void shutIfUnstarted(const GValue* item, gpointer boundMs)
{
    auto* element = static_cast<GstElement*>(g_value_get_object(item));
    if (!GST_IS_VIDEO_DECODER(element) || !mayYetDrainItsFirstPicture(GST_VIDEO_DECODER(element)))
        return;
    GstPad* input = GST_VIDEO_DECODER_SINK_PAD(element);
    if (!takeStreamLockUnlessStarted(GST_VIDEO_DECODER(element), *static_cast<std::chrono::milliseconds*>(boundMs)))
        return;
    // Inactive, the pad refuses whatever comes next as flushing. The stream lock is
    // recursive, so deactivating the pad while holding it does not wait on ourselves.
    gst_pad_set_active(input, FALSE);
    GST_PAD_STREAM_UNLOCK(input);
}

} // namespace

void watchVideoDecoder(GstElement* element)
{
    if (GST_IS_VIDEO_DECODER(element))
        gst_pad_add_probe(GST_VIDEO_DECODER_SRC_PAD(element),
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          notePictureOut, element, nullptr);
}

void shutUnstartedDecoders(GstElement* pipeline, std::chrono::milliseconds bound)
{
    if (!GST_IS_BIN(pipeline))
        return;
    const gst::IteratorPtr elements(gst_bin_iterate_recurse(GST_BIN(pipeline)));
    // A decoder visited again after a resync is shut already, and shutting it again does nothing.
    while (gst_iterator_foreach(elements.get(), shutIfUnstarted, &bound) == GST_ITERATOR_RESYNC)
        gst_iterator_resync(elements.get());
}

} // namespace media
