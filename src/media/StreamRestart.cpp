#include "StreamRestart.h"

#include "ErrorText.h"
#include "GstPtr.h"
#include "MediaError.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace media {

namespace {

constexpr const char* kRequest = "orvanne-stream-restart";

// Where a stream stands: still to show data or an end; asked to start over (an end met
// now is the lost one's, and is dropped); started over (an end met now is its own).
enum class Phase { Watching, Asked, Restarted };

using SharedPhase = std::shared_ptr<std::atomic<Phase>>;

// The phase travels with the request, which holds its own reference to it.
struct PhaseBox {
    SharedPhase phase;
};

GType phaseBoxType()
{
    static const GType type = g_boxed_type_register_static(
        "OrvanneStreamRestartPhase",
        [](gpointer box) -> gpointer { return new PhaseBox(*static_cast<PhaseBox*>(box)); },
        [](gpointer box) { delete static_cast<PhaseBox*>(box); });
    return type;
}

void ask(GstElement* decoder, GstPad* pad, const SharedPhase& phase)
{
    Phase expected = Phase::Watching;
    if (!phase->compare_exchange_strong(expected, Phase::Asked))
        return;
    PhaseBox box{phase};
    gst_element_post_message(decoder, gst_message_new_element(GST_OBJECT(decoder),
                                                              gst_structure_new(kRequest, "pad", GST_TYPE_PAD, pad,
                                                                                "phase", phaseBoxType(), &box, nullptr)));
}

GstPadProbeReturn onItem(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    const SharedPhase& phase = *static_cast<SharedPhase*>(data);
    if (!(GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_BOTH))
        return GST_PAD_PROBE_REMOVE; // data went down: nothing was lost
    switch (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info))) {
    case GST_EVENT_FLUSH_STOP: {
        Phase asked = Phase::Asked;
        phase->compare_exchange_strong(asked, Phase::Restarted);
        return GST_PAD_PROBE_OK;
    }
    case GST_EVENT_EOS:
        if (phase->load() == Phase::Restarted)
            return GST_PAD_PROBE_REMOVE; // empty indeed
        if (gst::ObjectPtr<GstElement> decoder{GST_ELEMENT(gst_pad_get_parent(pad))})
            ask(decoder.get(), pad, phase);
        return GST_PAD_PROBE_DROP;
    default:
        return GST_PAD_PROBE_OK;
    }
}

// The element pad the decoder's pad stands for, through decodebin's ghost pads.
gst::ObjectPtr<GstPad> innermost(GstPad* outer)
{
    gst::ObjectPtr<GstPad> pad = gst::addRef(outer);
    while (GST_IS_GHOST_PAD(pad.get())) {
        gst::ObjectPtr<GstPad> target(gst_ghost_pad_get_target(GST_GHOST_PAD(pad.get())));
        if (!target)
            break;
        pad = std::move(target);
    }
    return pad;
}

// Whether the element reads the file itself, in a task of its own, pulling from upstream.
bool pullsInOwnTask(GstElement* element)
{
    bool pulls = false;
    gst::IteratorPtr it(gst_element_iterate_sink_pads(element));
    GValue item = G_VALUE_INIT;
    while (!pulls && gst_iterator_next(it.get(), &item) == GST_ITERATOR_OK) {
        pulls = GST_PAD_MODE(GST_PAD(g_value_get_object(&item))) == GST_PAD_MODE_PULL;
        g_value_reset(&item);
    }
    g_value_unset(&item);
    return pulls;
}

// Whether the pad, or the one it stands for, already carries the end of its stream: an end
// held back at a pad decodebin still blocks is stored there first.
bool endedAlready(GstPad* outer, GstPad* inner)
{
    return gst::EventPtr(gst_pad_get_sticky_event(outer, GST_EVENT_EOS, 0))
        || gst::EventPtr(gst_pad_get_sticky_event(inner, GST_EVENT_EOS, 0));
}

} // namespace

void watchForUnreadEnd(GstElement* decoder, GstPad* pad)
{
    const gst::ObjectPtr<GstPad> inner = innermost(pad);
    gst::ObjectPtr<GstElement> reader(inner ? gst_pad_get_parent_element(inner.get()) : nullptr);
    if (!reader || !pullsInOwnTask(reader.get()))
        return;
    auto phase = std::make_shared<std::atomic<Phase>>(Phase::Watching);
    gst_pad_add_probe(pad,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST
                                      | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      onItem, new SharedPhase(phase), [](gpointer data) { delete static_cast<SharedPhase*>(data); });
    if (endedAlready(pad, inner.get()))
        ask(decoder, pad, phase);
}

bool restartOnRequest(GstMessage* message)
{
    const GstStructure* request = gst_message_get_structure(message);
    if (!request || std::strcmp(gst_structure_get_name(request), kRequest) != 0)
        return false;
    GstPad* pad = nullptr;
    PhaseBox* box = nullptr;
    gst_structure_get(request, "pad", GST_TYPE_PAD, &pad, "phase", phaseBoxType(), &box, nullptr);
    const gst::ObjectPtr<GstPad> held(pad);
    const std::unique_ptr<PhaseBox> phase(box);
    if (!pad || !phase)
        return true;
    // A flushing seek from the start: the reader stops its task, drops its end and runs
    // again. A reader that cannot seek has lost its data for good. (Its end is not sent
    // on from here: a sink prerolling on it would hold this thread.)
    if (gst_pad_send_event(pad, gst_event_new_seek(1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, 0,
                                                   GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)))
        return true;
    throw MediaError(frameworkText(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED));
}

bool mayBeUnreadStart(GstMessage* error)
{
    GError* raw = nullptr;
    gchar* rawDebug = nullptr;
    gst_message_parse_error(error, &raw, &rawDebug);
    const gst::ErrorPtr gerror(raw);
    const gst::CharPtr debug(rawDebug);
    return gerror && g_error_matches(gerror.get(), GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED) && debug
        && std::strstr(debug.get(), "not-linked") && GST_IS_ELEMENT(GST_MESSAGE_SRC(error))
        && pullsInOwnTask(GST_ELEMENT(GST_MESSAGE_SRC(error)));
}

} // namespace media
