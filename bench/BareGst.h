#pragma once

// What the bench's bare GStreamer programs share: owning handles, the clocks they read and
// the report of a pipeline's error.

#include <gst/gst.h>

#include <sys/resource.h>

#include <memory>

namespace bench {

struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct Free {
    void operator()(gpointer p) const { g_free(p); }
};
template <class T>
using Ptr = std::unique_ptr<T, ObjectUnref>;
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;
using CharPtr = std::unique_ptr<gchar, Free>;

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
