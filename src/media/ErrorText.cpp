/*
 * Turns GStreamer failures into strings, falling back to kUnknownError when the text is null or
 * empty.
 */
#include "ErrorText.h"

#include "GstPtr.h"

namespace media {

std::string errorText(const GError* error)
{
    return error && error->message && *error->message ? std::string(error->message) : kUnknownError;
}

std::string errorText(GstMessage* message)
{
    GError* raw = nullptr;
    gst_message_parse_error(message, &raw, nullptr);
    // Parsing yields a GError the caller must free, hence the owning pointer.
    gst::ErrorPtr error(raw);
    return errorText(error.get());
}

std::string frameworkText(GQuark domain, gint code)
{
    gst::CharPtr text(gst_error_get_message(domain, code));
    return text && *text ? std::string(text.get()) : kUnknownError;
}

} // namespace media
