#pragma once

#include <gst/gst.h>

namespace media {

// decodebin starts a reader whose own pad it exposes (aiffparse, pulling raw sound from
// the file in a task of its own) before it holds that pad back: in some opens the reader's
// first data meets a pad that leads nowhere yet, the reader stops on "not-linked" (an error
// decodebin drops while it is still plugging) and ends its stream. The chain linked a moment
// later would wait for data that never comes, until the open's bound.
//
// Called once the decoder's pad is linked: a stream that ended before any of its data went
// down the pad is asked once to start over from its start. One that is empty ends again.
void restartIfEndedUnread(GstElement* decoder, GstPad* pad);

} // namespace media
