#include "PluginPreload.h"

#include "GstPtr.h"

namespace media {

namespace {

// The pipeline's own elements and what uridecodebin always plugs, then the demuxers and
// decoders of the media the player is mostly given: AVI (Motion JPEG, and MPEG-4, MS Video
// 1, Cinepak, H.264 through libav), WAV and MIDI.
constexpr const char* kPlugins[] = {
    "coreelements", "playback", "typefindfunctions", "app", "autodetect", "videoconvertscale",
    "audioconvert", "audioresample", "avi", "jpeg", "libav", "wavparse", "midi",
};

} // namespace

std::jthread preloadPlugins()
{
    return std::jthread([] {
        for (const char* name : kPlugins)
            gst::ObjectPtr<GstPlugin> plugin(gst_plugin_load_by_name(name)); // a missing one is the open's to report
    });
}

} // namespace media
