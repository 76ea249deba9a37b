/*
 * Turns a missing-plugin message into an entry in the caller's list and ignores other messages.
 */
#include "MissingPlugins.h"

#include "GstPtr.h"

#include <gst/pbutils/pbutils.h>

namespace media {

void noteMissingPlugin(GstMessage* message, std::vector<MissingPlugin>& missing)
{
    gst_pb_utils_init();
    if (!gst_is_missing_plugin_message(message))
        return;
    gst::CharPtr description(gst_missing_plugin_message_get_description(message));
    gst::CharPtr detail(gst_missing_plugin_message_get_installer_detail(message));
    // Both texts are needed; they are copied, since the handles free the originals on return.
    if (description && detail)
        missing.push_back({description.get(), detail.get()});
}

} // namespace media
