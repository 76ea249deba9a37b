#include "BrokenElements.h"

#include "GstPtr.h"

namespace media {

namespace {

// Each with what it does.
constexpr const char* kBroken[] = {
    // gst-libav's GIF demuxer over FFmpeg 5.1: on every GIF, valid or not, its reader
    // pulls past the end of the file in a loop and the preroll never completes.
    "avdemux_gif",
    // libgme's decoder of game-console music (AY, VGM, NSF, SPC and five more): on a
    // damaged AY or VGM file, libgme fails an assertion and aborts the whole program.
    "gmedec",
    // libsidplay's decoder of Commodore 64 music runs the file's own 6502 program, and on
    // a damaged file whose program never returns it spins for good: the open waited its
    // bound and the streaming thread would not stop, leaving its pipeline behind.
    "siddec",
};

} // namespace

void retireBrokenElements()
{
    for (const char* name : kBroken) {
        gst::ObjectPtr<GstPluginFeature> feature(gst_registry_lookup_feature(gst_registry_get(), name));
        if (feature && gst_plugin_feature_get_rank(feature.get()) != GST_RANK_NONE)
            gst_plugin_feature_set_rank(feature.get(), GST_RANK_NONE);
    }
}

} // namespace media
