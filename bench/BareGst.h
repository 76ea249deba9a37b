#pragma once

// What the bench's bare GStreamer programs share: owning handles, the clocks they read and
// the report of a pipeline's error.

#include "GstPtr.h" // the media layer's owning handles: header-only, GStreamer alone

#include <gst/gst.h>

#include <sys/resource.h>

namespace bench {

template <class T>
using Ptr = media::gst::ObjectPtr<T>;
using media::gst::CapsPtr;
using media::gst::CharPtr;
using media::gst::MessagePtr;

// CPU seconds of the whole process, all threads.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double wallSeconds()
{
    return double(g_get_monotonic_time()) / 1e6;
}

// True, after printing it as "tool: text", when the message is an error.
inline bool reportedError(GstMessage* message, const char* tool)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return false;
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    g_printerr("%s: %s\n", tool, error ? error->message : "error");
    g_clear_error(&error);
    return true;
}

} // namespace bench
