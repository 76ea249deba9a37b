#pragma once

#include "GstPtr.h"

#include <chrono>

namespace media {

// Sets the pipeline to NULL and waits at most bound for it. A plugin that never returns
// from its streaming thread blocks that state change for good; such a pipeline is left to
// the worker thread still stopping it, which drops the last reference if the stop ever
// completes. Returns false when the pipeline was left behind.
bool stopPipeline(gst::ObjectPtr<GstElement> pipeline, std::chrono::milliseconds bound);

} // namespace media
