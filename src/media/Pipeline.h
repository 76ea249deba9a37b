#pragma once

#include "GstPtr.h"

class QString;

namespace media {

// One regular file decoded by uridecodebin, each stream linked as it appears: the first
// picture stream through the picture bound and a converter to the video sink, the first
// sound stream through a converter and a resampler to autoaudiosink; any other stream is
// left unlinked, as playbin's selector leaves the streams it does not play. Built by hand rather than by playbin, which adds a queue thread and
// a stream selector per kind that a single-stream player has no use for.
struct Pipeline {
    gst::ObjectPtr<GstElement> pipeline;
    gst::ObjectPtr<GstElement> videoSink;
    gst::ObjectPtr<GstElement> audioSink;

    // Whether the audio sink took the format of a stream: some sound was decoded.
    bool audioNegotiated() const;
};

// Initialises GStreamer if that is still to be done; throws MediaError when it cannot be.
void initFramework();

// Needs an initialised framework. Throws MediaError for a missing element.
Pipeline makePipeline(const QString& path, GstElement* videoSink);

} // namespace media
