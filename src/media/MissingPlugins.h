#pragma once

#include "MediaError.h"

#include <gst/gst.h>

#include <vector>

namespace media {

// When message is the framework's missing-plugin message, adds what it names to missing.
void noteMissingPlugin(GstMessage* message, std::vector<MissingPlugin>& missing);

} // namespace media
