#include "PluginPreload.h"

#include "GstPtr.h"

namespace media {

namespace {

// In the order an open needs them: the pipeline's own elements and what uridecodebin
// always plugs; the audio sink; the demuxers and decoders of the media the player is
// mostly given (AVI with Motion JPEG, WAV, MIDI); later gst-libav (AVI's MPEG-4, MS Video
// 1, Cinepak, H.264).
constexpr const char* kPipelinePlugins[] = {
    "coreelements", "playback", "typefindfunctions", "app", "autodetect", "videoconvertscale",
    "audioconvert", "audioresample",
};
constexpr const char* kMediaPlugins[] = {
    "avi", "jpeg", "wavparse", "midi",
};
constexpr const char* kLatePlugins[] = {
    "libav",
};

void load(const char* name)
{
    gst::ObjectPtr<GstPlugin> plugin(gst_plugin_load_by_name(name)); // a missing one is the open's to report
}

// The plug-in of the audio sink autoaudiosink tries first: the best-ranked one.
void loadFirstAudioSink()
{
    gst::FeatureListPtr sinks(gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL));
    sinks.reset(g_list_sort(sinks.release(), gst_plugin_feature_rank_compare_func));
    if (sinks)
        if (const char* plugin = gst_plugin_feature_get_plugin_name(GST_PLUGIN_FEATURE(sinks->data)))
            load(plugin);
}

} // namespace

PluginPreload::PluginPreload()
    : thread_([this](std::stop_token stop) { run(stop); })
{
}

PluginPreload::~PluginPreload() = default; // the thread is asked to stop and joined

void PluginPreload::begin()
{
    {
        std::lock_guard lock(mutex_);
        begun_ = true;
    }
    allowed_.notify_one();
}

void PluginPreload::loadLatePlugins()
{
    {
        std::lock_guard lock(mutex_);
        begun_ = true;
        late_ = true;
    }
    allowed_.notify_one();
}

bool PluginPreload::waitFor(const bool& allowed, std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    return allowed_.wait(lock, stop, [&allowed] { return allowed; });
}

void PluginPreload::run(std::stop_token stop)
{
    if (!waitFor(begun_, stop))
        return;
    // Reading the registry would take the main thread 10-20 ms that the window waits for;
    // an open's own gst_init_check() waits for this one to finish.
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return; // the open reports it
    for (const char* name : kPipelinePlugins)
        load(name);
    loadFirstAudioSink();
    for (const char* name : kMediaPlugins)
        load(name);
    if (!waitFor(late_, stop))
        return;
    for (const char* name : kLatePlugins)
        load(name);
}

} // namespace media
