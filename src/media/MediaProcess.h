#pragma once

#include "PluginPreload.h"

namespace media {

// The media layer's process-wide set-up, made once where the process starts (the
// application object; a test or tool without one) and kept until it ends: names the
// process for GLib (DesktopIdentity.h), initialises GStreamer and loads the common
// plug-ins in the background, so that neither the window nor the first open waits for
// them. Devices work without it (an open initialises GStreamer itself), only slower. A
// failure to initialise is left to the first open to report.
class MediaProcess {
public:
    MediaProcess();

    // A file is to open as soon as the window is up: get ready now, beside the window's
    // own start-up, rather than once it is done.
    void prepareNow() { preload_.begin(); }
    // The start-up's own work is done (the window shown, a file given at start opened):
    // the common plug-ins, if not yet begun, and those only some media need may load now.
    void startupDone() { preload_.loadLatePlugins(); }

private:
    PluginPreload preload_; // destroyed last: waits for a load under way
};

} // namespace media
