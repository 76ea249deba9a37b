#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace media {

// Initialises GStreamer and loads the plug-ins nearly every open needs on a thread of its
// own, so that neither the window nor the first open waits for them; costs their memory
// from the start. Nothing starts before begin() or loadLatePlugins(): on two cores the
// thread's 30 ms or so would slow the window's own start-up. gst-libav, whose codec
// libraries take over 100 ms to load, waits for loadLatePlugins(): while it registers its
// elements the framework's type registration is busy, and an open running meanwhile (the
// start-up's own, of a file on the command line) stalls with it. Destroying the preload
// waits for a load under way to end.
class PluginPreload {
public:
    PluginPreload();
    ~PluginPreload();
    PluginPreload(const PluginPreload&) = delete;
    PluginPreload& operator=(const PluginPreload&) = delete;

    void begin();           // initialise and load the common plug-ins now
    void loadLatePlugins(); // all of them, the common ones first if not yet begun

private:
    void run(std::stop_token stop);
    bool waitFor(const bool& allowed, std::stop_token stop); // false once asked to stop

    std::mutex mutex_;
    std::condition_variable_any allowed_;
    bool begun_ = false;
    bool late_ = false;
    std::jthread thread_; // last: started once the members above exist
};

} // namespace media
