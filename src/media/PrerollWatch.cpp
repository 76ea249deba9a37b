#include "PrerollWatch.h"

#include "ErrorText.h"
#include "GstPtr.h"
#include "MediaError.h"
#include "MissingPlugins.h"
#include "StreamRestart.h"

#include <algorithm>
#include <cstring>

namespace media {

namespace {

// How often the wait looks at the pipeline's readers, and how long they may all stand
// still before the preroll is given up.
constexpr gint64 kPollUs = 50 * 1000;
constexpr gint64 kReadersStoppedUs = 1000 * 1000;

// Whether a pad moves data in a task of its own: a reader pulling from upstream (a demuxer
// or parser on the file) or a queue pushing downstream. 1 while that task runs or finishes
// its last round, 0 once it stands still, 2 for a queue's pad that stood still after its
// last push failed (see stoppedReader), -1 for other pads and for a queue's pad that has
// sent the end of its stream.
int taskRunning(GstPad* pad)
{
    GST_OBJECT_LOCK(pad);
    const bool pulls = GST_PAD_IS_SINK(pad) && GST_PAD_MODE(pad) == GST_PAD_MODE_PULL;
    const bool pushes = GST_PAD_IS_SRC(pad);
    gst::ObjectPtr<GstTask> task((pulls || pushes) && GST_PAD_TASK(pad) ? GST_TASK(gst_object_ref(GST_PAD_TASK(pad))) : nullptr);
    GST_OBJECT_UNLOCK(pad);
    if (!task)
        return -1;
    if (pushes && gst::EventPtr(gst_pad_get_sticky_event(pad, GST_EVENT_EOS, 0)))
        return -1;
    if (gst_task_get_state(task.get()) == GST_TASK_STARTED)
        return 1;
    // A paused task still finishes its round (adding the pads it found, ending their
    // streams), holding the pad's stream lock until it is done.
    if (!GST_PAD_STREAM_TRYLOCK(pad))
        return 1;
    GST_PAD_STREAM_UNLOCK(pad);
    return pushes && gst_pad_get_last_flow_return(pad) < GST_FLOW_EOS ? 2 : 0;
}

// Calls visit with each object the iterator yields (again after a resync: visit must not
// mind seeing one twice).
template <class F>
void forEach(GstIterator* iterator, F visit)
{
    gst::IteratorPtr it(iterator);
    auto call = [](const GValue* item, gpointer data) { (*static_cast<F*>(data))(g_value_get_object(item)); };
    while (gst_iterator_foreach(it.get(), call, &visit) == GST_ITERATOR_RESYNC)
        gst_iterator_resync(it.get());
}

bool isTypefinder(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && !std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "typefind");
}

// Whether the end of the stream went past the pad: its peer holds it too. aiffparse failing
// on its header ends its stream into a decodebin pad that is not active yet.
bool endPassed(GstPad* pad)
{
    gst::ObjectPtr<GstPad> peer(gst_pad_get_peer(pad));
    return gst::EventPtr(gst_pad_get_sticky_event(pad, GST_EVENT_EOS, 0))
        && (!peer || gst::EventPtr(gst_pad_get_sticky_event(peer.get(), GST_EVENT_EOS, 0)));
}

// Whether the element sent the end of its stream down every pad it has: a reader that
// stopped there said its word, and the preroll completes on that end.
bool endedItsStream(GstElement* element)
{
    bool any = false;
    bool all = true;
    forEach(gst_element_iterate_src_pads(element), [&](gpointer pad) {
        any = true;
        all = all && endPassed(GST_PAD(pad));
    });
    return any && all;
}

// When the pipeline has readers that pull from the file or queues that push downstream and
// every one of them has stopped: an element whose task stopped; else null. A typefinder's
// reader stops by design once it knows the type, before the demuxer it names is plugged
// in; so does a reader at the end of its stream. A queue stops short of the end only on a
// failure, which decodebin may have kept to itself. A queue whose push failed (a format
// refused downstream, a decoder's error) counts even while other streams run: multiqueue
// says so only when the end of the stream reaches it after the failure, and an end that
// came a moment before is lost, while a sink that prerolled on another stream holds that
// stream's queue running.
gst::ObjectPtr<GstElement> stoppedReader(GstElement* pipeline)
{
    gst::ObjectPtr<GstElement> stopped;
    gst::ObjectPtr<GstElement> failed;
    bool running = false;
    forEach(gst_bin_iterate_recurse(GST_BIN(pipeline)), [&](gpointer element) {
        if (isTypefinder(GST_ELEMENT(element)) || endedItsStream(GST_ELEMENT(element)))
            return;
        forEach(gst_element_iterate_pads(GST_ELEMENT(element)), [&](gpointer pad) {
            const int state = taskRunning(GST_PAD(pad));
            running = running || state == 1;
            if (state == 2 && !failed)
                failed = gst::addRef(GST_ELEMENT(element));
            if ((state == 0 || state == 2) && !stopped)
                stopped = gst::addRef(GST_ELEMENT(element));
        });
    });
    if (failed)
        return failed;
    return running ? nullptr : std::move(stopped);
}

[[noreturn]] void giveUp(GstElement* stopped)
{
    const char* klass = gst_element_get_metadata(stopped, GST_ELEMENT_METADATA_KLASS);
    const bool demuxer = klass && std::strstr(klass, "Demux");
    throw MediaError(frameworkText(GST_STREAM_ERROR, demuxer ? GST_STREAM_ERROR_DEMUX : GST_STREAM_ERROR_FAILED));
}

// Watches the readers between messages: gives up once all have stood still long enough.
class ReaderWatch {
public:
    explicit ReaderWatch(GstElement* pipeline) : pipeline_(pipeline) {}

    void look(gint64 now)
    {
        gst::ObjectPtr<GstElement> stopped = stoppedReader(pipeline_);
        if (!stopped)
            since_ = -1;
        else if (since_ < 0)
            since_ = now;
        else if (now - since_ >= kReadersStoppedUs)
            giveUp(stopped.get());
    }

private:
    GstElement* pipeline_;
    gint64 since_ = -1; // when all readers were first seen stopped; -1 while one runs
};

} // namespace

namespace {

// Sets the pipeline to PAUSED and waits for the preroll, noting each missing plug-in the
// pipeline reports on the way (decodebin posts one as an element message before its error).
void preroll(GstElement* pipeline, std::chrono::milliseconds bound, std::vector<MissingPlugin>& missing)
{
    const GstStateChangeReturn ret = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    gst::ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline));
    if (ret == GST_STATE_CHANGE_FAILURE) {
        gst::MessagePtr error(gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR));
        throw MediaError(error ? errorText(error.get()) : kUnknownError);
    }
    if (ret != GST_STATE_CHANGE_ASYNC)
        return;
    const gint64 deadline = g_get_monotonic_time() + std::chrono::microseconds(bound).count();
    ReaderWatch readers(pipeline);
    gst::MessagePtr held; // a reader's "not-linked" that a restart may answer (StreamRestart.h)
    for (;;) {
        const gint64 now = g_get_monotonic_time();
        const gint64 left = deadline - now;
        if (left <= 0)
            throw MediaError(kUnknownError); // the framework said nothing in time
        gst::MessagePtr message(gst_bus_timed_pop_filtered(
            bus.get(), GstClockTime(std::min(left, kPollUs)) * GST_USECOND,
            GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ELEMENT)));
        const GstMessageType type = message ? GST_MESSAGE_TYPE(message.get()) : GST_MESSAGE_UNKNOWN;
        if (held && (!message || type == GST_MESSAGE_ASYNC_DONE))
            throw MediaError(errorText(held.get())); // no restart came to answer it
        if (!message)
            readers.look(now);
        else if (type == GST_MESSAGE_ELEMENT && restartOnRequest(message.get()))
            held.reset();
        else if (type == GST_MESSAGE_ELEMENT)
            noteMissingPlugin(message.get(), missing);
        else if (type == GST_MESSAGE_ERROR && !held && mayBeUnreadStart(message.get()))
            held = std::move(message);
        else if (type == GST_MESSAGE_ERROR)
            throw MediaError(errorText(message.get()));
        else if (GST_MESSAGE_SRC(message.get()) == GST_OBJECT(pipeline))
            return;
    }
}

} // namespace

std::vector<MissingPlugin> awaitPreroll(GstElement* pipeline, std::chrono::milliseconds bound)
{
    std::vector<MissingPlugin> missing;
    try {
        preroll(pipeline, bound, missing);
    } catch (const MediaError& error) {
        throw MediaError(error.what(), std::move(missing));
    }
    return missing;
}

} // namespace media
