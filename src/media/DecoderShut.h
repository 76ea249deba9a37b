#pragma once

#include <gst/gst.h>

#include <chrono>

namespace media {

// gst-libav's video decoders (1.22) follow a null frame when a drain at the end of a stream
// cannot get a buffer for the picture it puts out (gstavviddec.c, "no output buffer"). A
// drain's first picture negotiates its format and buffer pool on the way out, which fails
// once a stop has set the pads below flushing: a crash on closing, or on a failed open, of
// a short stream whose pictures come out only at its end, held back by frame threads.

// Notes, on a video decoder, when its first picture has gone out.
void watchVideoDecoder(GstElement* element);

// Before a pipeline stops: each video decoder that has put out no picture and not yet sent
// the end on is let finish what it is doing (until its first picture is out, or at most
// bound), then takes no more data: its input pad is shut while nothing is inside.
void shutUnstartedDecoders(GstElement* pipeline, std::chrono::milliseconds bound);

} // namespace media
