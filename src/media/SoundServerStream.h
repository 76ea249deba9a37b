#pragma once

#include <gst/gst.h>

namespace media {

// The stream a sound-server sink opens on the server when it prerolls.
//
// libpulse (16.x, also as the client of PipeWire's pulse server) times a stream that has
// not played yet from the moment it was opened, corked or not: its smoother returns the
// wall time since it was last resumed or paused while it has no timing data of played
// sound. pulsesink's clock, which places the first sample in the ring buffer, then stands
// as far ahead as the file was opened early, and the first Play is silent that long.
// A stream opened as playing starts reads zero instead.

// Whether the audio sink (autoaudiosink or a sink) talks to a sound server this way.
bool opensServerStreamEarly(GstElement* audioSink);

// The pipeline runs on the system clock instead, and the sink places its sound by it
// without reading the stream's clock while it plays: through pipewire-pulse that clock
// jumps to about 2^64 when it is read just after a paused stream resumes (libpulse's
// smoother subtracts a resume time set in the future), and keeps that value. A pipeline
// timed by it stops its pictures for good; a sink steered by it drops all its sound.
// What this gives up: a sound card's drift from the system clock is not followed.
void keepServerClockOut(GstElement* serverSink);

// Closes the sink's server stream; it opens a fresh one once the pipeline prerolls it
// again (a flushing seek). The sink's state follows its parent's afterwards.
void closeServerStream(GstElement* audioSink);

} // namespace media
