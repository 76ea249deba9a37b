#pragma once

// How the desktop knows the program's sound: by GLib's application name (the client name
// sound servers show) and, on the audio sink autoaudiosink picks, by the stream's
// application name, icon and role, where that sink takes them (PulseAudio's and PipeWire's
// "stream-properties").

#include <gst/gst.h>

namespace media {

// Names the process for GLib after Qt's application name; once, as GLib allows.
void nameApplication();

// From now on, each sink autoAudioSink adds that has "stream-properties" gets
// application.name (GLib's application name), application.icon_name (the desktop entry's
// name, which is the icon's) and media.role "video".
void tagAudioStreams(GstElement* autoAudioSink);

} // namespace media
