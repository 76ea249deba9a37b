#include "StreamRestart.h"

#include "GstPtr.h"

#include <atomic>
#include <memory>

namespace media {

namespace {

// Where a stream stands: still to show data or an end; asked to start over (an end met
// now is the lost one's, and is dropped); started over (an end met now is its own).
enum class Phase { Watching, Asked, Restarted };

using SharedPhase = std::shared_ptr<std::atomic<Phase>>;

struct RestartCall {
    gst::ObjectPtr<GstPad> pad;
    SharedPhase phase;
};

// A seek from the start, flushing: the reader stops its task, drops its end and runs again.
// Sent from a thread of the framework's own, not under decodebin's locks. A reader that
// cannot seek gets its end delivered as it would have been.
void restart(GstElement*, gpointer data)
{
    auto& call = *static_cast<RestartCall*>(data);
    const bool sought = gst_pad_send_event(call.pad.get(),
                                           gst_event_new_seek(1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET,
                                                              0, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE));
    if (sought)
        return;
    call.phase->store(Phase::Restarted);
    if (gst::ObjectPtr<GstPad> peer{gst_pad_get_peer(call.pad.get())})
        gst_pad_send_event(peer.get(), gst_event_new_eos());
}

void ask(GstElement* decoder, GstPad* pad, const SharedPhase& phase)
{
    Phase expected = Phase::Watching;
    if (!phase->compare_exchange_strong(expected, Phase::Asked))
        return;
    gst_element_call_async(decoder, restart, new RestartCall{gst::addRef(pad), phase},
                           [](gpointer data) { delete static_cast<RestartCall*>(data); });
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

// Whether the pad, or one it stands for inside the decoder, already carries the end of its
// stream: an end held back at a pad decodebin still blocks is stored there first.
bool endedAlready(GstPad* outer)
{
    gst::ObjectPtr<GstPad> pad = gst::addRef(outer);
    while (pad) {
        if (gst::EventPtr(gst_pad_get_sticky_event(pad.get(), GST_EVENT_EOS, 0)))
            return true;
        pad.reset(GST_IS_GHOST_PAD(pad.get()) ? gst_ghost_pad_get_target(GST_GHOST_PAD(pad.get())) : nullptr);
    }
    return false;
}

} // namespace

void restartIfEndedUnread(GstElement* decoder, GstPad* pad)
{
    auto phase = std::make_shared<std::atomic<Phase>>(Phase::Watching);
    gst_pad_add_probe(pad,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST
                                      | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      onItem, new SharedPhase(phase), [](gpointer data) { delete static_cast<SharedPhase*>(data); });
    if (endedAlready(pad))
        ask(decoder, pad, phase);
}

} // namespace media
