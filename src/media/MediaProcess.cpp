#include "MediaProcess.h"

#include "DesktopIdentity.h"
#include "PluginPreload.h"

#include <gst/gst.h>

namespace media {

MediaProcess::MediaProcess()
{
    nameApplication();
    if (gst_init_check(nullptr, nullptr, nullptr))
        preload_ = preloadPlugins();
}

MediaProcess::~MediaProcess() = default;

} // namespace media
