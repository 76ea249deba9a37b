/*
 * Turns the null GStreamer returns for an element it cannot make into an exception, so callers
 * never receive null.
 */
#include "Elements.h"

#include "MediaError.h"

#include <string>

namespace media {

gst::ObjectPtr<GstElement> makeElement(const char* factory, const char* name)
{
    auto element = gst::adoptFloating(gst_element_factory_make(factory, name));
    if (!element)
        throw MediaError(std::string("GStreamer element missing: ") + factory);
    return element;
}

} // namespace media
