// The bounded stop of a pipeline, against a streaming thread held in a pad probe.

#include "PipelineStop.h"

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Holds the source's streaming thread in its first buffer until let go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;

    static GstPadProbeReturn hold(GstPad*, GstPadProbeInfo*, gpointer data)
    {
        auto* gate = static_cast<Gate*>(data);
        std::unique_lock lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        gate->changed.wait(lock, [gate] { return gate->open; });
        return GST_PAD_PROBE_OK;
    }
    void awaitEntered()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void letGo()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

void markFinalized(gpointer flag, GObject*)
{
    static_cast<std::atomic<bool>*>(flag)->store(true);
}

media::gst::ObjectPtr<GstElement> testPipeline()
{
    GError* raw = nullptr;
    GstElement* pipeline = gst_parse_launch("fakesrc name=src num-buffers=50 ! fakesink sync=false", &raw);
    media::gst::ErrorPtr error(raw);
    return media::gst::adoptFloating(pipeline);
}

} // namespace

class TestPipelineStop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(gst_init_check(nullptr, nullptr, nullptr)); }

    void stopsARunningPipeline()
    {
        auto pipeline = testPipeline();
        QVERIFY(pipeline);
        std::atomic<bool> finalized{false};
        g_object_weak_ref(G_OBJECT(pipeline.get()), markFinalized, &finalized);
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        QCOMPARE(gst_element_get_state(pipeline.get(), nullptr, nullptr, 5 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);

        QVERIFY(media::stopPipeline(std::move(pipeline), 5s));
        // Ours was the last reference but one GStreamer may still hold for a moment.
        QTRY_VERIFY_WITH_TIMEOUT(finalized, 5000);
    }

    void leavesAStuckPipelineBehindUntilItStops()
    {
        auto pipeline = testPipeline();
        QVERIFY(pipeline);
        Gate gate;
        media::gst::ObjectPtr<GstElement> src(gst_bin_get_by_name(GST_BIN(pipeline.get()), "src"));
        media::gst::ObjectPtr<GstPad> pad(gst_element_get_static_pad(src.get(), "src"));
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &Gate::hold, &gate, nullptr);
        pad.reset();
        src.reset();
        std::atomic<bool> finalized{false};
        g_object_weak_ref(G_OBJECT(pipeline.get()), markFinalized, &finalized);
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        gate.awaitEntered();

        QVERIFY(!media::stopPipeline(std::move(pipeline), 200ms));
        QVERIFY(!finalized);

        // Once the thread comes back, the worker finishes the stop and lets the pipeline go.
        gate.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(finalized, 10000);
    }
};

QTEST_GUILESS_MAIN(TestPipelineStop)
#include "tst_pipelinestop.moc"
