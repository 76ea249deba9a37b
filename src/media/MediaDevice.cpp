#include "MediaDevice.h"

#include "ErrorText.h"
#include "GstPtr.h"
#include "OpenChecks.h"
#include "OpenMedia.h"
#include "PipelineStop.h"
#include "PrerollWatch.h"
#include "SoundServerStream.h"

#include <QDebug>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace media {

namespace {

// Longest wait for a file to preroll before open gives up.
constexpr std::chrono::milliseconds kOpenTimeout{10000};
// Longest wait for a pipeline to stop when its media is closed: a few ms as a rule, 2 s
// for a 30000 x 30000 frame under AddressSanitizer; only a stuck plugin takes longer.
constexpr std::chrono::milliseconds kStopTimeout{3000};
// Longest wait for a playing pipeline to pause before a step.
constexpr GstClockTime kPauseTimeout = 2 * GST_SECOND;
// A stream that stands at or past its end this long while playing has ended (wavparse
// never sends EOS for a data chunk cut inside a sample, and spins instead).
constexpr int kEndWatchMs = 250;
constexpr int kEndWatchTicks = 4;

constexpr auto kRelayedMessages = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_ASYNC_DONE
                                                 | GST_MESSAGE_STEP_DONE | GST_MESSAGE_DURATION_CHANGED
                                                 | GST_MESSAGE_LATENCY | GST_MESSAGE_CLOCK_LOST);

} // namespace

struct MediaDevice::Impl : OpenMedia {
    // What moves the device from one mode to another; see change().
    enum class Event { Opened, Closed, Play, Pause, Stop, Step, SeekToEnd, Ended, Failed };

    // The device's own, for its whole life; the rest is OpenMedia's.
    MediaDevice* q;
    Mode mode = Mode::NotOpen;

    explicit Impl(MediaDevice* owner) : q(owner) {}

    GstElement* pipeline() const { return media.pipeline.get(); }

    qint32 length() const { return GST_CLOCK_TIME_IS_VALID(duration) ? units.toUnits(duration) : 0; }

    void setState(GstState state) { gst_element_set_state(pipeline(), state); }

    void queryDuration()
    {
        gint64 d = -1;
        if (gst_element_query_duration(pipeline(), GST_FORMAT_TIME, &d) && d >= 0)
            duration = GstClockTime(d);
    }

    // Every change of mode, and what the pipeline does for it. An event changes the mode
    // only from the modes its case names; `during` (a seek, a step) runs either way, once
    // the pipeline is where the new mode needs it. The change is announced last: a
    // receiver may close the device in answer.
    void change(Event event, const std::function<void()>& during = {})
    {
        const Mode from = mode;
        switch (event) {
        case Event::Opened: // prerolled on its first frame
            mode = Mode::Stopped;
            break;
        case Event::Closed:
            teardown();
            mode = Mode::NotOpen;
            break;
        case Event::Play: // from where it is
            if (from == Mode::Stopped || from == Mode::Paused) {
                startPlaying();
                mode = Mode::Playing;
            }
            break;
        case Event::Pause:
            if (from == Mode::Playing) {
                setState(GST_STATE_PAUSED);
                mode = Mode::Paused;
            }
            break;
        case Event::Step: // a step counts from a still picture
            if (from == Mode::Playing) {
                setState(GST_STATE_PAUSED);
                gst_element_get_state(pipeline(), nullptr, nullptr, kPauseTimeout);
                mode = Mode::Paused;
            }
            break;
        case Event::Stop: // where it is
            if (from == Mode::Playing || from == Mode::Paused) {
                setState(GST_STATE_PAUSED);
                mode = Mode::Stopped;
            }
            break;
        case Event::SeekToEnd: // shows the last frame
            if (from == Mode::Playing) {
                setState(GST_STATE_PAUSED);
                mode = Mode::Stopped;
            }
            break;
        case Event::Ended:
        case Event::Failed:
            atEnd = atEnd || event == Event::Ended;
            steps.cancel();
            setState(GST_STATE_PAUSED);
            mode = Mode::Stopped;
            break;
        }
        if (during)
            during();
        if (mode != from)
            emit q->modeChanged(mode);
    }

    void startPlaying()
    {
        errorReported = false;
        if (serverStreamUnplayed && !atEnd && duration != 0)
            renewServerStream();
        steps.cancel();
        if (!atEnd && duration != 0) {
            setState(GST_STATE_PLAYING);
            return;
        }
        // Nothing left to play. Running the pipeline would post EOS at once, or never
        // for media of length 0, spinning: report the end as playing would.
        atEnd = true;
        QMetaObject::invokeMethod(
            context.get(),
            [this] {
                if (mode == Mode::Playing && atEnd)
                    reachEnd();
            },
            Qt::QueuedConnection);
    }

    // The sound starts at once: the stream the open left waiting is replaced by one opened
    // now, prerolled where the media stands (a step under way lands first).
    void renewServerStream()
    {
        serverStreamUnplayed = false;
        closeServerStream(media.audioSink.get());
        seek(position());
    }

    void reachEnd()
    {
        change(Event::Ended);
        emit q->endReached();
    }

    // Releases everything of the open media without signalling anyone. Nothing of the
    // media reaches the device once relay and frames are gone, so a pipeline that will not
    // stop can be left behind without harm to the window.
    void teardown()
    {
        relay.reset();
        frames.reset();
        context.reset();
        media.audioSink.reset();
        media.videoSink.reset();
        if (media.pipeline && !stopPipeline(std::move(media.pipeline), kStopTimeout))
            qWarning("A GStreamer streaming thread did not stop; its pipeline is left behind.");
        static_cast<OpenMedia&>(*this) = OpenMedia{};
    }

    void openFile(const QString& path)
    {
        checkBeforeOpen(path);
        initFramework();
        context = std::make_unique<QObject>();
        frames = std::make_unique<FrameSink>(context.get(), [this](const QImage& frame) { emit q->frameReady(frame); });
        media = makePipeline(path, frames->element());

        std::vector<MissingPlugin> notFound = awaitPreroll(pipeline(), kOpenTimeout);

        video = frames->negotiated(&format);
        // Prerolled on the end of a stream none of whose data could be decoded.
        if (!video && !media.audioNegotiated())
            throw MediaError(frameworkText(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE), std::move(notFound));
        missing = std::move(notFound);
        units = video ? TimeFormat::frames(format.fpsN, format.fpsD) : TimeFormat();
        queryDuration();
        serverStreamUnplayed = media.audioNegotiated() && opensServerStreamEarly(media.audioSink.get());
        relay = std::make_unique<BusRelay>(pipeline(), kRelayedMessages, context.get(),
                                           [this](GstMessage* message, bool current) { onMessage(message, current); });
        auto* endWatch = new QTimer(context.get());
        QObject::connect(endWatch, &QTimer::timeout, context.get(), [this] { watchEnd(); });
        endWatch->start(kEndWatchMs);
    }

    // Where playback stands by the pipeline's clock: the last flushing seek's target plus
    // the running time since (pauses excluded). A position query can run ahead of it: a
    // sink whose parser has read the whole file answers the end at once (wavparse when a
    // chunk after the sound is cut short).
    GstClockTime clockPosition() const
    {
        const gst::ObjectPtr<GstClock> clock(gst_element_get_clock(pipeline()));
        if (!clock)
            return GST_CLOCK_TIME_NONE;
        const GstClockTime now = gst_clock_get_time(clock.get());
        const GstClockTime base = gst_element_get_base_time(pipeline());
        return now >= base ? segmentStart + (now - base) : segmentStart;
    }

    // The end of a stream that never says so: see kEndWatchMs. Both the position and the
    // clock must stand at or past the end, so a position that runs ahead ends nothing early.
    void watchEnd()
    {
        gint64 t = -1;
        GstClockTime byClock = GST_CLOCK_TIME_NONE;
        const bool pastEnd = mode == Mode::Playing && !atEnd && GST_CLOCK_TIME_IS_VALID(duration) && duration > 0
            && gst_element_query_position(pipeline(), GST_FORMAT_TIME, &t) && t >= 0
            && GstClockTime(t) >= duration && GST_CLOCK_TIME_IS_VALID(byClock = clockPosition()) && byClock >= duration;
        ticksAtEnd = pastEnd ? ticksAtEnd + 1 : 0;
        if (ticksAtEnd < kEndWatchTicks)
            return;
        ticksAtEnd = 0;
        reachEnd();
    }

    qint32 position() const
    {
        const qint32 len = length();
        if (atEnd)
            return len;
        qint32 pos = 0;
        if (steps.inFlight()) {
            pos = steps.target(); // where the picture is going, a few milliseconds ahead of it
        } else if (video) {
            // The frame last shown is the exact position of a picture.
            const GstClockTime t = frames->lastFrameTime();
            pos = GST_CLOCK_TIME_IS_VALID(t) ? units.toUnits(t) : seekTarget;
        } else {
            gint64 t = -1;
            if (gst_element_query_position(pipeline(), GST_FORMAT_TIME, &t) && GST_CLOCK_TIME_IS_VALID(t))
                pos = units.toUnits(GstClockTime(t));
        }
        // Media of unknown duration has length 0 (it plays nothing); a step still moves its
        // picture, but the position stays within the media.
        return std::min(pos, len);
    }

    void seek(qint32 position)
    {
        const qint32 len = length();
        position = std::clamp(position, 0, len);
        const bool toEnd = GST_CLOCK_TIME_IS_VALID(duration) && position == len;
        GstClockTime target = 0;
        if (video)
            target = units.toTime(toEnd ? std::max(len - 1, 0) : position); // the end shows the last frame
        else
            target = toEnd ? duration : units.toTime(position);
        errorReported = false;
        steps.cancel();
        auto go = [&] {
            atEnd = toEnd;
            seekTarget = position;
            segmentStart = target;
            frames->forget();
            relay->newEpoch();
            gst_element_seek_simple(pipeline(), GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), gint64(target));
        };
        if (toEnd)
            change(Event::SeekToEnd, go); // a playing device stops there
        else
            go();
    }

    void step(qint32 count)
    {
        errorReported = false;
        change(Event::Step, [&] {
            const qint32 from = position();
            const qint32 len = length();
            if (GST_CLOCK_TIME_IS_VALID(duration) && qint64(from) + count >= len) {
                // Past the last frame. With audio no STEP_DONE says eos, so go there directly:
                // from the last frame nothing changes on screen, from elsewhere it shows.
                if (from == len - 1 && !steps.inFlight())
                    atEnd = true;
                else
                    seek(len);
            } else {
                steps.ask(media.videoSink.get(), from, count);
            }
        });
    }

    void onMessage(GstMessage* message, bool current)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            if (errorReported)
                break;
            errorReported = true;
            change(Event::Failed);
            emit q->errorOccurred(QString::fromStdString(errorText(message)));
            break;
        case GST_MESSAGE_EOS:
            if (current) // an end posted before a seek is not the end of the segment sought
                reachEnd();
            break;
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_DURATION_CHANGED:
            queryDuration();
            break;
        case GST_MESSAGE_STEP_DONE:
            if (steps.done(media.videoSink.get(), media.audioSink.get(), message))
                atEnd = true;
            break;
        case GST_MESSAGE_LATENCY:
            gst_bin_recalculate_latency(GST_BIN(pipeline()));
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
    d->change(Impl::Event::Opened);
}

void MediaDevice::close()
{
    d->change(Impl::Event::Closed);
}

bool MediaDevice::isOpen() const
{
    return d->mode != Mode::NotOpen;
}

bool MediaDevice::hasVideo() const
{
    return d->video;
}

const std::vector<MissingPlugin>& MediaDevice::missingPlugins() const
{
    return d->missing;
}

QSize MediaDevice::naturalSize() const
{
    return d->video ? d->format.size : QSize();
}

qint32 MediaDevice::length() const
{
    return d->pipeline() ? d->length() : 0;
}

qint32 MediaDevice::position() const
{
    return d->pipeline() ? d->position() : 0;
}

MediaDevice::Mode MediaDevice::mode() const
{
    return d->mode;
}

std::chrono::nanoseconds MediaDevice::timeOf(qint32 position) const
{
    return std::chrono::nanoseconds(d->units.toTime(std::max<qint32>(position, 0)));
}

qint32 MediaDevice::positionAt(std::chrono::nanoseconds time) const
{
    return d->units.toUnits(GstClockTime(std::max<std::chrono::nanoseconds::rep>(time.count(), 0)));
}

void MediaDevice::play()
{
    d->change(Impl::Event::Play);
}

void MediaDevice::pause()
{
    d->change(Impl::Event::Pause);
}

void MediaDevice::stop()
{
    d->change(Impl::Event::Stop);
}

void MediaDevice::seek(qint32 position)
{
    if (d->pipeline())
        d->seek(position);
}

void MediaDevice::step(qint32 frames)
{
    if (d->pipeline() && d->video && frames > 0 && !d->atEnd)
        d->step(frames);
}

} // namespace media
