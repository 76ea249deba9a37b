#pragma once

#include "GstPtr.h"

class QString;

namespace media {

// playbin set to play one regular file, its sound through autoaudiosink; the caller adds
// the video sink.
struct Playbin {
    gst::ObjectPtr<GstElement> pipeline;
    gst::ObjectPtr<GstElement> audioSink;

    // Whether the audio sink took the format of a stream: some sound was decoded.
    bool audioNegotiated() const;
};

// Initialises GStreamer if that is still to be done. Throws MediaError for a path that
// is no regular file (the framework would block for good on a named pipe and fail late
// on other special files) and for a framework that cannot be set up.
Playbin makePlaybin(const QString& path);

} // namespace media
