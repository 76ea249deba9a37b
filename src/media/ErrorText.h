#pragma once

// The framework's words for a failure, as the media layer reports them.

#include <gst/gst.h>

#include <string>

namespace media {

// What is said when the framework gives no words of its own.
inline constexpr const char* kUnknownError = "Unknown error code";

// The message of a GError, or kUnknownError.
std::string errorText(const GError* error);
// The message of an ERROR message, or kUnknownError.
std::string errorText(GstMessage* message);
// The framework's own text for a failure it detected but did not report.
std::string frameworkText(GQuark domain, gint code);

} // namespace media
