// The bounded stop of a pipeline, against a streaming thread held in a pad probe.

#include "DecoderShut.h"
#include "PipelineStop.h"

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// Holds the thread that negotiates a decoder's first picture for a while, as a loaded
// machine may, and says when it is there.
struct SlowFirstFormat {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;

    static GstPadProbeReturn hold(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_CAPS)
            return GST_PAD_PROBE_OK;
        auto* slow = static_cast<SlowFirstFormat*>(data);
        {
            std::lock_guard lock(slow->mutex);
            slow->entered = true;
            slow->changed.notify_all();
        }
        std::this_thread::sleep_for(100ms);
        return GST_PAD_PROBE_OK;
    }
    void awaitEntered()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
};

GstPadProbeReturn countFormats(GstPad*, GstPadProbeInfo* info, gpointer count)
{
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_CAPS)
        ++*static_cast<std::atomic<int>*>(count);
    return GST_PAD_PROBE_OK;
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

    // Two pictures behind four frame threads come out only when the end of the stream
    // drains the decoder. gst-libav dereferences a null frame when that drain's first
    // picture cannot be negotiated, as when a stop has flushed the pads below meanwhile:
    // so the stop waits for the decoder's first format to get through first.
    void letsADecoderDrainingItsFirstPictureFinishBeforeStopping()
    {
        GError* raw = nullptr;
        auto pipeline = media::gst::adoptFloating(gst_parse_launch(
            "videotestsrc num-buffers=2 ! video/x-raw,width=64,height=48 ! avenc_mpeg4"
            " ! avdec_mpeg4 name=decoder max-threads=4 direct-rendering=false ! fakesink name=sink sync=false",
            &raw));
        media::gst::ErrorPtr error(raw);
        if (!pipeline)
            QSKIP("gst-libav's MPEG-4 encoder and decoder are not installed");
        media::gst::ObjectPtr<GstElement> decoder(gst_bin_get_by_name(GST_BIN(pipeline.get()), "decoder"));
        media::gst::ObjectPtr<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
        media::watchVideoDecoder(decoder.get());
        SlowFirstFormat slow;
        media::gst::ObjectPtr<GstPad> output(gst_element_get_static_pad(decoder.get(), "src"));
        gst_pad_add_probe(output.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &SlowFirstFormat::hold, &slow, nullptr);
        std::atomic<int> formatsAtSink{0};
        media::gst::ObjectPtr<GstPad> input(gst_element_get_static_pad(sink.get(), "sink"));
        gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, countFormats, &formatsAtSink, nullptr);
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        slow.awaitEntered();

        QVERIFY(media::stopPipeline(std::move(pipeline), 5s));
        QCOMPARE(formatsAtSink.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPipelineStop)
#include "tst_pipelinestop.moc"
