#include "MediaDevice.h"

#include "BusRelay.h"
#include "FrameSink.h"
#include "GstPtr.h"
#include "PipelineStop.h"
#include "PluginPreload.h"

#include <QDebug>
#include <QFile>
#include <QMetaObject>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

namespace media {

namespace {

// Longest wait for a file to preroll before open gives up.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;
// Longest wait for a pipeline to stop when its media is closed: a few ms as a rule, 2 s
// for a 30000 x 30000 frame under AddressSanitizer; only a stuck plugin takes longer.
constexpr std::chrono::milliseconds kStopTimeout{3000};
// Longest wait for a playing pipeline to pause before a step.
constexpr GstClockTime kPauseTimeout = 2 * GST_SECOND;
// How often the preroll wait looks at the pipeline's readers, and how long they may all
// stand still before the open is given up (decodebin drops an error a demuxer raises
// while it is still being plugged: nothing else would ever end the wait).
constexpr gint64 kPrerollPollUs = 50 * 1000;
constexpr gint64 kReadersStoppedUs = 1000 * 1000;
// A stream that stands at or past its end this long while playing has ended (wavparse
// never sends EOS for a data chunk cut inside a sample, and spins instead).
constexpr int kEndWatchMs = 250;
constexpr int kEndWatchTicks = 4;

constexpr auto kRelayedMessages = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_ASYNC_DONE
                                                 | GST_MESSAGE_STEP_DONE | GST_MESSAGE_DURATION_CHANGED
                                                 | GST_MESSAGE_LATENCY | GST_MESSAGE_CLOCK_LOST);

const char* const kUnknownError = "Unknown error code";

std::string errorText(GstMessage* message)
{
    GError* raw = nullptr;
    gst_message_parse_error(message, &raw, nullptr);
    gst::ErrorPtr error(raw);
    return error && error->message && *error->message ? std::string(error->message) : kUnknownError;
}

qint32 clampToInt32(guint64 value)
{
    return qint32(std::min<guint64>(value, guint64(std::numeric_limits<qint32>::max())));
}

// The framework would block for good on a named pipe and fails late on other specials.
void requireRegularFile(const QString& path)
{
    namespace fs = std::filesystem;
    const QByteArray native = QFile::encodeName(path);
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(native.constData()), ec);
    const std::string quoted = "\"" + path.toStdString() + "\"";
    if (ec || !fs::exists(status))
        throw MediaError("Could not open file " + quoted + " for reading: no such file.");
    if (fs::is_directory(status))
        throw MediaError(quoted + " is a directory.");
    if (!fs::is_regular_file(status))
        throw MediaError(quoted + " is not a regular file.");
}

// The framework's own text for a failure it detected but did not report.
std::string frameworkText(GQuark domain, gint code)
{
    gst::CharPtr text(gst_error_get_message(domain, code));
    return text && *text ? std::string(text.get()) : kUnknownError;
}

// Whether a pad reads its upstream in its own task (a demuxer or parser pulling from the
// file); 1 while that task runs, 0 when it has stopped, -1 for other pads.
int pullingTaskRunning(GstPad* pad)
{
    GST_OBJECT_LOCK(pad);
    const bool pulls = GST_PAD_IS_SINK(pad) && GST_PAD_MODE(pad) == GST_PAD_MODE_PULL && GST_PAD_TASK(pad);
    gst::ObjectPtr<GstTask> task(pulls ? GST_TASK(gst_object_ref(GST_PAD_TASK(pad))) : nullptr);
    GST_OBJECT_UNLOCK(pad);
    if (!task)
        return -1;
    return gst_task_get_state(task.get()) == GST_TASK_STARTED ? 1 : 0;
}

// Calls visit with each object the iterator yields (again after a resync: visit must not
// mind seeing one twice).
template <class F>
void forEach(GstIterator* iterator, F visit)
{
    gst::IteratorPtr it(iterator);
    auto call = [](const GValue* item, gpointer data) { (*static_cast<F*>(data))(g_value_get_object(item)); };
    while (gst_iterator_foreach(it.get(), call, &visit) == GST_ITERATOR_RESYNC)
        gst_iterator_resync(it.get());
}

bool isTypefinder(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && !std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "typefind");
}

// When the pipeline has readers that pull from the file and every one of them has
// stopped: an element whose reader stopped; else null. A typefinder's reader stops by
// design once it knows the type, before the demuxer it names is plugged in.
gst::ObjectPtr<GstElement> stoppedReader(GstElement* pipeline)
{
    gst::ObjectPtr<GstElement> stopped;
    bool running = false;
    forEach(gst_bin_iterate_recurse(GST_BIN(pipeline)), [&](gpointer element) {
        if (isTypefinder(GST_ELEMENT(element)))
            return;
        forEach(gst_element_iterate_sink_pads(GST_ELEMENT(element)), [&](gpointer pad) {
            const int state = pullingTaskRunning(GST_PAD(pad));
            running = running || state == 1;
            if (state == 0 && !stopped)
                stopped = gst::addRef(GST_ELEMENT(element));
        });
    });
    return running ? nullptr : std::move(stopped);
}

// Whether a sink of the pipeline took the format of a stream: something was decoded.
bool negotiated(GstElement* sink)
{
    gst::ObjectPtr<GstPad> pad(sink ? gst_element_get_static_pad(sink, "sink") : nullptr);
    gst::CapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    return caps != nullptr;
}

// Nothing here adjusts colour; playbin's software colour balance would only add converters
// to negotiate through, which made an open a third slower.
void withoutColourBalance(GstElement* playbin)
{
    GParamSpec* flagsProperty = g_object_class_find_property(G_OBJECT_GET_CLASS(playbin), "flags");
    if (!flagsProperty || !G_IS_PARAM_SPEC_FLAGS(flagsProperty))
        return;
    const GFlagsValue* balance = g_flags_get_value_by_nick(G_PARAM_SPEC_FLAGS(flagsProperty)->flags_class, "soft-colorbalance");
    if (!balance)
        return;
    guint flags = 0;
    g_object_get(playbin, "flags", &flags, nullptr);
    g_object_set(playbin, "flags", flags & ~balance->value, nullptr);
}

// Decoded frames are allocated on the decoder's thread and freed on playbin's converter
// thread. With glibc's default, adaptive thresholds the top of that heap then goes back to
// the system after nearly every frame and is faulted in again for the next: about a
// thousand page faults a second at 720p, a tenth of the player's CPU. Frame-sized blocks
// stay in the heap, and so does its free top, up to a few 1080p frames' worth.
void keepFramesInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void initFramework()
{
    GError* raw = nullptr;
    if (!gst_init_check(nullptr, nullptr, &raw)) {
        gst::ErrorPtr error(raw);
        throw MediaError(error && error->message ? error->message : kUnknownError);
    }
}

} // namespace

struct MediaDevice::Impl {
    MediaDevice* q;
    std::jthread preload;

    // Per open media; torn down in reverse.
    std::unique_ptr<QObject> context; // queued calls of this media die with it
    gst::ObjectPtr<GstElement> pipeline;
    std::unique_ptr<FrameSink> frames;
    gst::ObjectPtr<GstElement> audioSink;
    std::unique_ptr<BusRelay> relay;
    int ticksAtEnd = 0; // end watch: ticks the playing stream has stood at its end

    Mode mode = Mode::NotOpen;
    bool video = false;
    FrameSink::Format format;
    GstClockTime duration = GST_CLOCK_TIME_NONE;
    bool atEnd = false;          // position is the length until a seek moves away
    qint32 seekTarget = 0;       // reported for video until the sought frame arrives
    bool errorReported = false;  // one failure posts several ERRORs; report the first
    bool stepInFlight = false;
    qint32 stepsWaiting = 0;     // steps asked for while one is in flight
    qint32 stepTarget = 0;       // the frame all asked steps lead to

    explicit Impl(MediaDevice* owner) : q(owner) {}

    // Frames per second as a rational; media without a declared rate count milliseconds.
    guint64 unitsN() const { return video && format.fpsN > 0 ? guint64(format.fpsN) : 1000; }
    guint64 unitsD() const { return video && format.fpsN > 0 ? guint64(format.fpsD) : 1; }
    qint32 toUnits(GstClockTime t) const
    {
        return clampToInt32(gst_util_uint64_scale_round(t, unitsN(), unitsD() * GST_SECOND));
    }
    // Rounded up: a target before a frame's own timestamp would select the frame before.
    GstClockTime toTime(qint32 units) const
    {
        return gst_util_uint64_scale_ceil(guint64(units), unitsD() * GST_SECOND, unitsN());
    }

    qint32 length() const { return GST_CLOCK_TIME_IS_VALID(duration) ? toUnits(duration) : 0; }

    void setMode(Mode m)
    {
        if (mode == m)
            return;
        mode = m;
        emit q->modeChanged(m);
    }

    void setState(GstState state) { gst_element_set_state(pipeline.get(), state); }

    void queryDuration()
    {
        gint64 d = -1;
        if (gst_element_query_duration(pipeline.get(), GST_FORMAT_TIME, &d) && d >= 0)
            duration = GstClockTime(d);
    }

    // Releases everything of the open media without signalling anyone. Nothing of the
    // media reaches the device once relay and frames are gone, so a pipeline that will not
    // stop can be left behind without harm to the window.
    void teardown()
    {
        relay.reset();
        frames.reset();
        context.reset();
        audioSink.reset();
        if (pipeline && !stopPipeline(std::move(pipeline), kStopTimeout))
            qWarning("A GStreamer streaming thread did not stop; its pipeline is left behind.");
        pipeline.reset();
        ticksAtEnd = 0;
        video = false;
        format = {};
        duration = GST_CLOCK_TIME_NONE;
        atEnd = false;
        seekTarget = 0;
        errorReported = false;
        cancelSteps();
    }

    void cancelSteps()
    {
        stepInFlight = false;
        stepsWaiting = 0;
    }

    // Waits for the preroll; the first ERROR wins.
    void awaitPreroll()
    {
        const GstStateChangeReturn ret = gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
        gst::ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
        if (ret == GST_STATE_CHANGE_FAILURE) {
            gst::MessagePtr error(gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR));
            throw MediaError(error ? errorText(error.get()) : kUnknownError);
        }
        if (ret != GST_STATE_CHANGE_ASYNC)
            return;
        const gint64 deadline = g_get_monotonic_time() + gint64(kOpenTimeout / GST_USECOND);
        gint64 readersStoppedSince = -1;
        for (;;) {
            const gint64 now = g_get_monotonic_time();
            const gint64 left = deadline - now;
            if (left <= 0)
                throw MediaError(kUnknownError); // the framework said nothing in time
            gst::MessagePtr message(gst_bus_timed_pop_filtered(
                bus.get(), GstClockTime(std::min(left, kPrerollPollUs)) * GST_USECOND,
                GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE)));
            if (!message) {
                gst::ObjectPtr<GstElement> stopped = stoppedReader(pipeline.get());
                if (!stopped) {
                    readersStoppedSince = -1;
                } else if (readersStoppedSince < 0) {
                    readersStoppedSince = now;
                } else if (now - readersStoppedSince >= kReadersStoppedUs) {
                    const char* klass = gst_element_get_metadata(stopped.get(), GST_ELEMENT_METADATA_KLASS);
                    const bool demuxer = klass && std::strstr(klass, "Demux");
                    throw MediaError(frameworkText(GST_STREAM_ERROR, demuxer ? GST_STREAM_ERROR_DEMUX : GST_STREAM_ERROR_FAILED));
                }
                continue;
            }
            if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR)
                throw MediaError(errorText(message.get()));
            if (GST_MESSAGE_SRC(message.get()) == GST_OBJECT(pipeline.get()))
                return;
        }
    }

    void openFile(const QString& path)
    {
        requireRegularFile(path);
        initFramework();

        GError* raw = nullptr;
        gst::CharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &raw));
        gst::ErrorPtr uriError(raw);
        if (!uri)
            throw MediaError(uriError && uriError->message ? uriError->message : kUnknownError);

        context = std::make_unique<QObject>();
        pipeline = gst::adoptFloating(gst_element_factory_make("playbin", nullptr));
        audioSink = gst::adoptFloating(gst_element_factory_make("autoaudiosink", nullptr));
        if (!pipeline || !audioSink)
            throw MediaError("GStreamer's playbin or autoaudiosink is missing.");
        frames = std::make_unique<FrameSink>(context.get(), [this](const QImage& frame) { emit q->frameReady(frame); });
        g_object_set(pipeline.get(), "uri", uri.get(), "video-sink", frames->element(), "audio-sink",
                     audioSink.get(), nullptr);
        withoutColourBalance(pipeline.get());

        awaitPreroll();

        video = frames->negotiated(&format);
        // Prerolled on the end of a stream none of whose data could be decoded.
        if (!video && !negotiated(audioSink.get()))
            throw MediaError(frameworkText(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE));
        queryDuration();
        relay = std::make_unique<BusRelay>(pipeline.get(), kRelayedMessages, context.get(),
                                           [this](GstMessage* message) { onMessage(message); });
        auto* endWatch = new QTimer(context.get());
        QObject::connect(endWatch, &QTimer::timeout, context.get(), [this] { watchEnd(); });
        endWatch->start(kEndWatchMs);
    }

    // The end of a stream that never says so: see kEndWatchMs.
    void watchEnd()
    {
        gint64 t = -1;
        const bool pastEnd = mode == Mode::Playing && !atEnd && GST_CLOCK_TIME_IS_VALID(duration) && duration > 0
            && gst_element_query_position(pipeline.get(), GST_FORMAT_TIME, &t) && t >= 0
            && GstClockTime(t) >= duration;
        ticksAtEnd = pastEnd ? ticksAtEnd + 1 : 0;
        if (ticksAtEnd < kEndWatchTicks)
            return;
        ticksAtEnd = 0;
        setState(GST_STATE_PAUSED);
        reachEnd();
    }

    void reachEnd()
    {
        atEnd = true;
        cancelSteps();
        setMode(Mode::Stopped);
        emit q->endReached();
    }

    qint32 position() const
    {
        const qint32 len = length();
        if (atEnd)
            return len;
        if (stepInFlight)
            return stepTarget; // where the picture is going, a few milliseconds ahead of it
        qint32 pos = 0;
        if (video) {
            // The frame last shown is the exact position of a picture.
            const GstClockTime t = frames->lastFrameTime();
            pos = GST_CLOCK_TIME_IS_VALID(t) ? toUnits(t) : seekTarget;
        } else {
            gint64 t = -1;
            if (gst_element_query_position(pipeline.get(), GST_FORMAT_TIME, &t) && GST_CLOCK_TIME_IS_VALID(t))
                pos = toUnits(GstClockTime(t));
        }
        return GST_CLOCK_TIME_IS_VALID(duration) ? std::min(pos, len) : pos;
    }

    void seek(qint32 position)
    {
        const qint32 len = length();
        position = std::clamp(position, 0, len);
        const bool toEnd = GST_CLOCK_TIME_IS_VALID(duration) && position == len;
        GstClockTime target = 0;
        if (video)
            target = toTime(toEnd ? std::max(len - 1, 0) : position); // the end shows the last frame
        else
            target = toEnd ? duration : toTime(position);
        errorReported = false;
        cancelSteps();
        const bool stops = toEnd && mode == Mode::Playing;
        if (stops)
            setState(GST_STATE_PAUSED);
        atEnd = toEnd;
        seekTarget = position;
        frames->forget();
        gst_element_seek_simple(pipeline.get(), GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), gint64(target));
        if (stops)
            setMode(Mode::Stopped); // last: a receiver may close the device
    }

    void step(qint32 count)
    {
        errorReported = false;
        const bool pauses = mode == Mode::Playing;
        if (pauses) {
            // A step counts from a still picture.
            setState(GST_STATE_PAUSED);
            gst_element_get_state(pipeline.get(), nullptr, nullptr, kPauseTimeout);
            mode = Mode::Paused; // announced last: a receiver may close the device
        }
        const qint32 from = position();
        const qint32 len = length();
        if (GST_CLOCK_TIME_IS_VALID(duration) && qint64(from) + count >= len) {
            // Past the last frame. With audio no STEP_DONE says eos, so go there directly:
            // from the last frame nothing changes on screen, from elsewhere it shows.
            if (from == len - 1 && !stepInFlight)
                atEnd = true;
            else
                seek(len);
        } else {
            stepTarget = from + count;
            if (stepInFlight)
                stepsWaiting += count;
            else
                sendStep(count);
        }
        if (pauses)
            emit q->modeChanged(mode);
    }

    void sendStep(qint32 frames)
    {
        stepInFlight = gst_element_send_event(
            pipeline.get(), gst_event_new_step(GST_FORMAT_BUFFERS, guint64(frames), 1.0, TRUE, FALSE));
    }

    void onMessage(GstMessage* message)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            if (errorReported)
                break;
            errorReported = true;
            cancelSteps();
            setState(GST_STATE_PAUSED);
            setMode(Mode::Stopped);
            emit q->errorOccurred(QString::fromStdString(errorText(message)));
            break;
        case GST_MESSAGE_EOS:
            setState(GST_STATE_PAUSED);
            reachEnd();
            break;
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_DURATION_CHANGED:
            queryDuration();
            break;
        case GST_MESSAGE_STEP_DONE: {
            GstFormat stepFormat = GST_FORMAT_UNDEFINED;
            gboolean eos = FALSE;
            gst_message_parse_step_done(message, &stepFormat, nullptr, nullptr, nullptr, nullptr, nullptr, &eos);
            // playbin follows a frame step with a time step of the audio sink: not ours.
            if (stepFormat != GST_FORMAT_BUFFERS || !stepInFlight)
                break;
            stepInFlight = false;
            if (eos) {
                atEnd = true;
                cancelSteps();
            } else if (stepsWaiting > 0) {
                const qint32 n = std::exchange(stepsWaiting, 0);
                sendStep(n);
            }
            break;
        }
        case GST_MESSAGE_LATENCY:
            gst_bin_recalculate_latency(GST_BIN(pipeline.get()));
            break;
        case GST_MESSAGE_CLOCK_LOST:
            if (mode == Mode::Playing) {
                setState(GST_STATE_PAUSED);
                setState(GST_STATE_PLAYING);
            }
            break;
        default:
            break;
        }
    }
};

MediaDevice::MediaDevice(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this))
{
    // Loading the plug-in registry here keeps it out of the first open; a failure
    // is reported by open().
    if (gst_init_check(nullptr, nullptr, nullptr))
        d->preload = preloadPlugins();
    keepFramesInHeap();
}

MediaDevice::~MediaDevice()
{
    d->teardown();
}

void MediaDevice::open(const QString& path)
{
    close();
    try {
        d->openFile(path);
    } catch (...) {
        d->teardown();
        throw;
    }
    d->setMode(Mode::Stopped);
}

void MediaDevice::close()
{
    d->teardown();
    d->setMode(Mode::NotOpen);
}

bool MediaDevice::isOpen() const
{
    return d->mode != Mode::NotOpen;
}

bool MediaDevice::hasVideo() const
{
    return d->video;
}

QSize MediaDevice::naturalSize() const
{
    return d->video ? d->format.size : QSize();
}

qint32 MediaDevice::length() const
{
    return d->pipeline ? d->length() : 0;
}

qint32 MediaDevice::position() const
{
    return d->pipeline ? d->position() : 0;
}

MediaDevice::Mode MediaDevice::mode() const
{
    return d->mode;
}

void MediaDevice::play()
{
    if (!d->pipeline || d->mode == Mode::Playing)
        return;
    d->errorReported = false;
    d->cancelSteps();
    if (d->atEnd || d->duration == 0) {
        // Nothing left to play. Running the pipeline would post EOS at once, or never
        // for media of length 0, spinning: report the end as playing would.
        d->atEnd = true;
        QMetaObject::invokeMethod(
            d->context.get(),
            [impl = d.get()] {
                if (impl->mode == Mode::Playing && impl->atEnd)
                    impl->reachEnd();
            },
            Qt::QueuedConnection);
        d->setMode(Mode::Playing);
        return;
    }
    d->setState(GST_STATE_PLAYING);
    d->setMode(Mode::Playing);
}

void MediaDevice::pause()
{
    if (d->mode != Mode::Playing)
        return;
    d->setState(GST_STATE_PAUSED);
    d->setMode(Mode::Paused);
}

void MediaDevice::stop()
{
    if (d->mode != Mode::Playing && d->mode != Mode::Paused)
        return;
    d->setState(GST_STATE_PAUSED);
    d->setMode(Mode::Stopped);
}

void MediaDevice::seek(qint32 position)
{
    if (d->pipeline)
        d->seek(position);
}

void MediaDevice::step(qint32 frames)
{
    if (d->pipeline && d->video && frames > 0 && !d->atEnd)
        d->step(frames);
}

} // namespace media
