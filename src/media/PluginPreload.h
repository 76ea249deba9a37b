#pragma once

#include <thread>

namespace media {

// Loads the GStreamer plug-ins nearly every open needs on a thread of its own, so that the
// first open after start-up does not wait for them: the codec libraries behind gst-libav
// alone take over 100 ms to load. Costs their memory from the start. Destroying the
// returned thread waits for the loading to end.
std::jthread preloadPlugins();

} // namespace media
