#pragma once

// Elements made from the framework's factories, for the pipeline the device builds.

#include "GstPtr.h"

namespace media {

// A new element of the named factory, owned; a missing plug-in is a MediaError naming it.
gst::ObjectPtr<GstElement> makeElement(const char* factory, const char* name = nullptr);

} // namespace media
