#include "MediaProcess.h"

#include "DesktopIdentity.h"
#include "PluginPreload.h"

#include <gst/gst.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace media {

namespace {

// Decoded frames are allocated on the decoder's thread and freed on playbin's converter
// thread. With glibc's default, adaptive thresholds the top of that heap then goes back to
// the system after nearly every frame and is faulted in again for the next: about a
// thousand page faults a second at 720p, a tenth of the player's CPU. Frame-sized blocks
// stay in the heap, and so does its free top, up to a few 1080p frames' worth.
void keepFramesInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace

MediaProcess::MediaProcess()
{
    nameApplication();
    if (gst_init_check(nullptr, nullptr, nullptr))
        preload_ = preloadPlugins();
    keepFramesInHeap();
}

MediaProcess::~MediaProcess() = default;

} // namespace media
