/*
 * Stops a pipeline on a worker thread while the caller waits, for a bounded time, on state both
 * share.
 */
#include "PipelineStop.h"

#include "DecoderShut.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace media {

namespace {

// Of the stop's bound, what a video decoder may take to finish its drain.
constexpr std::chrono::milliseconds kDecoderDrainBound{250};

struct StopState {
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
};

} // namespace

bool stopPipeline(gst::ObjectPtr<GstElement> pipeline, std::chrono::milliseconds bound)
{
    // Shared ownership, since a detached worker still locks and signals this after the caller has
    // returned.
    auto state = std::make_shared<StopState>();
    std::thread worker([state, pipeline = std::move(pipeline)]() mutable {
        shutUnstartedDecoders(pipeline.get(), kDecoderDrainBound);
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        // Released before done is set, so a true result means this reference is already gone.
        pipeline.reset();
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->stopped.notify_one();
    });

    bool done = false;
    {
        std::unique_lock lock(state->mutex);
        // The predicate also catches a stop that finished before this wait began, whose notify
        // woke nobody.
        done = state->stopped.wait_for(lock, bound, [&] { return state->done; });
    }
    if (done)
        worker.join();
    else
        worker.detach();
    return done;
}

} // namespace media
