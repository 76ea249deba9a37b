#pragma once

#include <thread>

namespace media {

// The media layer's process-wide set-up, made once where the process starts (the
// application object; a test or tool without one) and kept until it ends: names the
// process for GLib (DesktopIdentity.h), initialises GStreamer and loads the common
// plug-ins in the background, so that the first open does not wait for them. Devices work without it (an
// open initialises GStreamer itself), only slower. A failure to initialise is left to the
// first open to report.
class MediaProcess {
public:
    MediaProcess();
    ~MediaProcess(); // waits for the plug-in loading to end
    MediaProcess(const MediaProcess&) = delete;
    MediaProcess& operator=(const MediaProcess&) = delete;

private:
    std::jthread preload_;
};

} // namespace media
