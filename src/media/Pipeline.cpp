#include "Pipeline.h"

#include "BrokenElements.h"
#include "DecoderShut.h"
#include "DesktopIdentity.h"
#include "Elements.h"
#include "ErrorText.h"
#include "MediaError.h"
#include "StreamBounds.h"
#include "SoundServerStream.h"
#include "StreamRestart.h"

#include <QFile>

#include <sched.h>
#include <QString>

#include <atomic>
#include <string>
#include <vector>

namespace media {

namespace {

gst::CharPtr uriOf(const QString& path)
{
    GError* raw = nullptr;
    gst::CharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &raw));
    gst::ErrorPtr error(raw);
    if (!uri)
        throw MediaError(errorText(error.get()));
    return uri;
}

// A stream's chain, from the element the decoder's pad links to down to its sink.
using Chain = std::vector<gst::ObjectPtr<GstElement>>;

// The chains waiting for their streams; each is taken by the first stream of its kind.
struct Branches {
    Chain video;
    Chain audio;
    std::atomic_flag videoTaken;
    std::atomic_flag audioTaken;
};

void deleteBranches(gpointer data, GClosure*)
{
    delete static_cast<Branches*>(data);
}

std::string mediaTypeOf(GstPad* pad)
{
    gst::CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    const GstStructure* s = caps && gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    return s ? gst_structure_get_name(s) : "";
}

// Adds the chain to the pipeline, starts it from its sink up and feeds it the pad; false
// when the chain cannot take the stream's format.
bool attach(GstElement* pipeline, const Chain& chain, GstPad* pad)
{
    for (const auto& element : chain)
        gst_bin_add(GST_BIN(pipeline), element.get());
    for (std::size_t i = 1; i < chain.size(); ++i)
        gst_element_link(chain[i - 1].get(), chain[i].get());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        gst_element_sync_state_with_parent(it->get());
    gst::ObjectPtr<GstPad> sink(gst_element_get_static_pad(chain.front().get(), "sink"));
    return GST_PAD_LINK_SUCCESSFUL(gst_pad_link(pad, sink.get()));
}

void onPadAdded(GstElement* decoder, GstPad* pad, gpointer data)
{
    auto& branches = *static_cast<Branches*>(data);
    gst::ObjectPtr<GstElement> pipeline(GST_ELEMENT(gst_element_get_parent(decoder)));
    if (!pipeline)
        return;
    const std::string media = mediaTypeOf(pad);
    const Chain* chain = nullptr;
    if (media.starts_with("video/") && !branches.videoTaken.test_and_set())
        chain = &branches.video;
    else if (media.starts_with("audio/") && !branches.audioTaken.test_and_set())
        chain = &branches.audio;
    else
        return; // left unlinked: decodebin's queue keeps such a stream in step with the others
    watchForUnreadEnd(decoder, pad);
    const bool linked = attach(pipeline.get(), *chain, pad);
    // Said here: the parser's own "not-linked" error comes from inside decodebin, which
    // drops it in some runs while it is still plugging, and the open would wait its bound.
    if (!linked)
        GST_ELEMENT_ERROR(decoder, STREAM, FORMAT, (nullptr), ("no chain takes a stream of %s", media.c_str()));
}

// The processors this process may run on. gst-libav's automatic thread count is every
// processor of the machine, whatever the process is allowed: pinned to 2 of 15, its H.264
// decoder ran 15 threads, each holding frames (1080p: 345 MB resident against 132 MB).
int processorsAllowed()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 0; // the decoder's own choice
    return CPU_COUNT(&allowed);
}

// libav's decoders hand out frames they still hold as references: GstVideoDecoder then
// copies each one into a fresh heap block to make it writable, a frame-sized malloc and
// free per frame. Decoding into libav's own memory makes that one copy go into a pooled
// buffer instead, which is reused.
void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    if (name && g_str_has_prefix(name, "avdec_")
        && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "direct-rendering"))
        g_object_set(element, "direct-rendering", FALSE, nullptr);
    if (name && g_str_has_prefix(name, "avdec_")
        && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads"))
        g_object_set(element, "max-threads", processorsAllowed(), nullptr);
    if (opensServerStreamEarly(element))
        keepServerClockOut(element);
    watchVideoDecoder(element);
}

} // namespace

void initFramework()
{
    GError* raw = nullptr;
    if (!gst_init_check(nullptr, nullptr, &raw)) {
        gst::ErrorPtr error(raw);
        throw MediaError(errorText(error.get()));
    }
    retireBrokenElements();
}

bool Pipeline::audioNegotiated() const
{
    gst::ObjectPtr<GstPad> pad(audioSink ? gst_element_get_static_pad(audioSink.get(), "sink") : nullptr);
    gst::CapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    return caps != nullptr;
}

Pipeline makePipeline(const QString& path, GstElement* videoSink)
{
    gst::CharPtr uri = uriOf(path);

    Pipeline result;
    result.videoSink = gst::addRef(videoSink);
    result.audioSink = makeElement("autoaudiosink");
    tagAudioStreams(result.audioSink.get());
    auto branches = std::make_unique<Branches>();
    branches->video.push_back(makePictureBound());
    branches->video.push_back(makeElement("videoconvertscale"));
    branches->video.push_back(gst::addRef(videoSink));
    branches->audio.push_back(makeSoundBound());
    branches->audio.push_back(makeElement("audioconvert"));
    branches->audio.push_back(makeElement("audioresample"));
    branches->audio.push_back(gst::addRef(result.audioSink.get()));

    result.pipeline = gst::adoptFloating(gst_pipeline_new(nullptr));
    gst::ObjectPtr<GstElement> decoder = makeElement("uridecodebin");
    gst_bin_add(GST_BIN(result.pipeline.get()), decoder.get());
    g_object_set(decoder.get(), "uri", uri.get(), nullptr);
    g_signal_connect_data(decoder.get(), "pad-added", G_CALLBACK(onPadAdded), branches.release(), deleteBranches,
                          GConnectFlags(0));
    g_signal_connect(result.pipeline.get(), "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
    return result;
}

} // namespace media
