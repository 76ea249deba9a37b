#pragma once

#include "MediaError.h"

#include <gst/gst.h>

#include <chrono>
#include <vector>

namespace media {

// Sets pipeline to PAUSED and waits, at most bound, until it has prerolled. Throws
// MediaError with the message of the first ERROR the pipeline posts (one failure can post
// several); with the framework's own text for a failed demuxer or stream when every
// reader that pulls from the file and every queue has stood still for a second without a
// word (decodebin drops an error a demuxer or decoder raises while it is still being
// plugged, and nothing else would end the wait); with "Unknown error code" when the bound runs out. A reader that ended
// its stream has said its word: the preroll completes on that end, however long it takes
// (a WAV without data). A pipeline that needs no preroll returns at once. The plug-ins the
// pipeline reported missing on the way are returned, or carried by the MediaError.
std::vector<MissingPlugin> awaitPreroll(GstElement* pipeline, std::chrono::milliseconds bound);

} // namespace media
