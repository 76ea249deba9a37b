/*
 * Ties each GStreamer or GLib pointer type to the call that releases it, so a std::unique_ptr
 * alias gives its reference back when it goes out of scope. A pointer whose reference the caller
 * already owns goes straight into an alias; adoptFloating() and addRef() are for objects where
 * that reference must first be taken. The deleters need no null check, because unique_ptr does not
 * call them for an empty handle.
 */
#pragma once

// Owning handles for the GStreamer and GLib references the media layer holds.

#include <gst/gst.h>

#include <memory>

namespace media::gst {

struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
// In C++ GstMessage, GstCaps and the others are unrelated structs, so their pointers do not
// convert to GstMiniObject*; each needs its own overload.
struct MiniObjectUnref {
    void operator()(GstMiniObject* object) const { gst_mini_object_unref(object); }
    void operator()(GstMessage* m) const { gst_message_unref(m); }
    void operator()(GstCaps* c) const { gst_caps_unref(c); }
    void operator()(GstSample* s) const { gst_sample_unref(s); }
    void operator()(GstQuery* q) const { gst_query_unref(q); }
    void operator()(GstEvent* e) const { gst_event_unref(e); }
};
struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
struct IteratorFree {
    void operator()(GstIterator* it) const { gst_iterator_free(it); }
};
struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
struct StructureFree {
    void operator()(GstStructure* s) const { gst_structure_free(s); }
};
// Releases the reference held on each feature as well as the list itself.
struct FeatureListFree {
    void operator()(GList* features) const { gst_plugin_feature_list_free(features); }
};

template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using MessagePtr = std::unique_ptr<GstMessage, MiniObjectUnref>;
using CapsPtr = std::unique_ptr<GstCaps, MiniObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, MiniObjectUnref>;
using EventPtr = std::unique_ptr<GstEvent, MiniObjectUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using CharPtr = std::unique_ptr<gchar, GFree>;
using IteratorPtr = std::unique_ptr<GstIterator, IteratorFree>;
using StructurePtr = std::unique_ptr<GstStructure, StructureFree>;
using FeatureListPtr = std::unique_ptr<GList, FeatureListFree>;

// Takes a new (possibly floating) object reference as our own.
template <class T>
ObjectPtr<T> adoptFloating(T* object)
{
    // Sinking a floating reference makes it an owned one without raising the count.
    return ObjectPtr<T>(object ? static_cast<T*>(gst_object_ref_sink(object)) : nullptr);
}

// Adds a reference to an object someone else owns.
template <class T>
ObjectPtr<T> addRef(T* object)
{
    // The handle later drops only the reference added here, so the owner's stays valid.
    return ObjectPtr<T>(object ? static_cast<T*>(gst_object_ref(object)) : nullptr);
}

} // namespace media::gst
