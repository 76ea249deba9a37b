#pragma once

// The framework's words for a failure, as the media layer reports them.

#include "MediaError.h"

#include <gst/gst.h>

#include <string>

namespace media {

// The message of a GError, or kUnknownError.
std::string errorText(const GError* error);
// The message of an ERROR message, or kUnknownError.
std::string errorText(GstMessage* message);
// The framework's own text for a failure it detected but did not report.
std::string frameworkText(GQuark domain, gint code);

} // namespace media
