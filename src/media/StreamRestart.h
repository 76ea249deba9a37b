#pragma once

#include <gst/gst.h>

namespace media {

// decodebin starts a reader whose own pad it exposes (aiffparse, pulling raw sound from
// the file in a task of its own) before it holds that pad back: in some opens the reader's
// first data meets a pad that leads nowhere yet, the reader stops on "not-linked" (an error
// decodebin drops while it is still plugging) and ends its stream. The chain linked a moment
// later would wait for data that never comes, until the open's bound.
//
// Called as the decoder's pad is linked: when the pad is such a reader's, a stream that ends
// before any of its data went down the pad is to start over from its start, once; one that
// is empty ends again. The request is posted on the pipeline's bus.
void watchForUnreadEnd(GstElement* decoder, GstPad* pad);

// Whether message is such a request; if so, carries it out. On the thread that owns the
// pipeline (the preroll watch), so a pipeline being stopped never gets it. Throws MediaError
// ("Internal data stream error.") when the reader cannot start over.
bool restartOnRequest(GstMessage* message);

// Whether an ERROR may be such a reader's "not-linked", posted just after decodebin stopped
// dropping its errors: a restart request that follows answers it.
bool mayBeUnreadStart(GstMessage* error);

} // namespace media
