// Real sound: the device plays through GStreamer's own audio sink choice into the suite's
// sound server (PipeWire, or PulseAudio where that is installed), whose null sink's monitor
// is recorded; the recording is measured on the same clock as the test's own actions: the
// length, pitch and notes heard, how soon Play is heard, and sound against picture. Also
// what a machine without any sound device does: it plays silently, in real time.

#include "Fixtures.h"
#include "MediaDevice.h"
#include "SoundRecorder.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>
#include <optional>

using media::MediaDevice;
using testkit::fixture;

namespace {

using Clock = SoundRecorder::Clock;
using Samples = SoundRecorder::Samples;

constexpr int kRate = SoundRecorder::kRate;
constexpr int kWindow = kRate / 100; // 10 ms
constexpr double kSilence = 300;     // root mean square of a window taken for silence, -40 dB

// Root mean square of each 10 ms window.
std::vector<double> levels(const Samples& s)
{
    std::vector<double> out;
    for (std::size_t at = 0; at + kWindow <= s.size(); at += kWindow) {
        double sum = 0;
        for (std::size_t i = at; i < at + kWindow; ++i)
            sum += s[i] * s[i];
        out.push_back(std::sqrt(sum / kWindow));
    }
    return out;
}

// Where sound is, in 10 ms windows: first and one past the last window above a tenth of
// the loudest; and how many windows in between are heard.
struct Heard {
    int first = -1;
    int end = -1;
    int windows = 0;
    double seconds() const { return windows / 100.0; }
};

Heard heard(const Samples& s)
{
    const std::vector<double> level = levels(s);
    const double loudest = level.empty() ? 0 : *std::max_element(level.begin(), level.end());
    Heard h;
    for (int i = 0; i < int(level.size()); ++i) {
        if (loudest < kSilence || level[i] < loudest / 10)
            continue;
        if (h.first < 0)
            h.first = i;
        h.end = i + 1;
        ++h.windows;
    }
    return h;
}

// Frequency from the zero crossings of the middle of the heard part.
double pitch(const Samples& s, const Heard& h)
{
    const std::size_t from = std::size_t(h.first + 10) * kWindow;
    const std::size_t to = std::size_t(h.end - 10) * kWindow;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / 2.0 / (double(to - from) / kRate);
}

// Power at one frequency over 50 ms from sample at (Goertzel).
double power(const Samples& s, std::size_t at, double frequency)
{
    const double k = 2 * std::cos(2 * std::numbers::pi * frequency / kRate);
    double prev = 0, prev2 = 0;
    for (std::size_t i = at; i < std::min(s.size(), at + kRate / 20); ++i) {
        const double now = s[i] + k * prev - prev2;
        prev2 = prev;
        prev = now;
    }
    return prev * prev + prev2 * prev2 - k * prev * prev2;
}

// Seconds after `from` (in windows) at which the note first outweighs the other two.
std::optional<double> onset(const Samples& s, int from, double note, std::initializer_list<double> others)
{
    for (std::size_t w = std::size_t(from); (w + 5) * kWindow < s.size(); ++w) {
        const double p = power(s, w * kWindow, note);
        if (std::all_of(others.begin(), others.end(), [&](double o) { return p > 4 * power(s, w * kWindow, o); }))
            return (int(w) - from) / 100.0;
    }
    return std::nullopt;
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The recording's index of the sample played at t (0 before the recording began).
std::size_t sampleAt(const SoundRecorder& recorder, Clock::time_point t)
{
    const double seconds = std::chrono::duration<double>(t - recorder.timeOf(0)).count();
    return seconds > 0 ? std::size_t(seconds * kRate) : 0;
}

// The first sample from `from` on that is clearly sound, or none.
std::optional<std::size_t> firstSound(const Samples& s, std::size_t from)
{
    constexpr double kLoud = 3000; // a tenth of the fixtures' level
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::abs(s[i]) > kLoud)
            return i;
    return std::nullopt;
}

// Where each click starts: sound after at least 100 ms of silence.
std::vector<std::size_t> clickOnsets(const Samples& s)
{
    std::vector<std::size_t> onsets;
    std::optional<std::size_t> from = 0;
    while ((from = firstSound(s, *from))) {
        onsets.push_back(*from);
        std::size_t quietSince = *from;
        std::size_t i = *from;
        for (; i < s.size() && i - quietSince < kRate / 10; ++i)
            if (std::abs(s[i]) > kSilence)
                quietSince = i;
        from = i;
    }
    return onsets;
}

// Frames as the device hands them over, stamped on arrival.
struct Shown {
    Clock::time_point at;
    qint32 position;
    bool white;
};

// Declare the log before the device: the connection ends with the device.
void logFrames(MediaDevice& device, std::vector<Shown>& log)
{
    QObject::connect(&device, &MediaDevice::frameReady, &device, [&log, &device](const QImage& frame) {
        const bool white = qGray(frame.pixel(frame.width() / 2, frame.height() / 2)) > 128;
        log.push_back({Clock::now(), device.position(), white});
    });
}

} // namespace


class TestSound : public QObject {
    Q_OBJECT

    QByteArray m_server; // where the suite's sound server listens

    // Plays a fixture from its start to its end while recording; a short silence after.
    Samples record(const QString& name, const std::function<void(MediaDevice&)>& during = {})
    {
        SoundRecorder recorder;
        if (!recorder.start())
            return {};
        MediaDevice device;
        device.open(fixture(name));
        QSignalSpy ended(&device, &MediaDevice::endReached);
        device.play();
        if (during)
            during(device);
        if (!ended.wait(15000))
            return {};
        return stopOnceSilent(recorder);
    }

    // The end is reported once the last sample left for the sink, whose latency still
    // drains: records on until the last 200 ms heard are silent (at most 3 s).
    static Samples stopOnceSilent(SoundRecorder& recorder)
    {
        for (int waited = 0; waited < 3000; waited += 100) {
            QTest::qWait(100);
            const Samples s = recorder.samples();
            if (s.size() < kRate / 5)
                continue;
            const std::vector<double> tail = levels(Samples(s.end() - kRate / 5, s.end()));
            if (std::all_of(tail.begin(), tail.end(), [](double l) { return l < kSilence; }))
                break;
        }
        return recorder.stop();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testkit::fixturesPresent());
        QVERIFY2(qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"), "this test uses the normal audio sink choice");
        m_server = qgetenv("PULSE_SERVER");
        QVERIFY2(!m_server.isEmpty(), "PULSE_SERVER names the suite's sound server (fixture sound_server_start)");
        QFile which(qEnvironmentVariable("ORVANNE_SOUND_SERVER"));
        if (which.open(QIODevice::ReadOnly))
            qInfo("sound server: %s", which.readAll().trimmed().constData());
    }

    void cleanup() { qputenv("PULSE_SERVER", m_server); }

    // Pointed at no server, with no sound card either (this machine): autoaudiosink falls
    // back to its own silent sink, which keeps real time.
    void noSoundDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tone.wav") << "tone.wav";
        QTest::newRow("tune.mid") << "tune.mid";
        QTest::newRow("video-audio.avi") << "video-audio.avi";
    }
    void noSoundDevice()
    {
        QFETCH(QString, name);
        qputenv("PULSE_SERVER", "unix:/nonexistent/orvanne/native");
        MediaDevice device;
        device.open(fixture(name));
        int frames = 0;
        connect(&device, &MediaDevice::frameReady, this, [&frames] { ++frames; });
        QSignalSpy ended(&device, &MediaDevice::endReached);
        device.play();
        QTRY_VERIFY(device.position() > device.length() / 4);
        QCOMPARE(device.mode(), MediaDevice::Mode::Playing); // not at its end at once: real time
        QVERIFY(ended.wait(15000));
        if (device.hasVideo())
            QVERIFY(frames >= 20);
    }

    void tone()
    {
        const Samples s = record("tone.wav");
        const Heard h = heard(s);
        QVERIFY2(h.first >= 0, "nothing heard");
        const double hz = pitch(s, h);
        qInfo("tone: heard %.2f s (of 1.50 s), at %.1f Hz (of 440 Hz)", h.seconds(), hz);
        QVERIFY(std::abs(h.seconds() - 1.5) < 0.06);
        QVERIFY(std::abs(hz - 440) < 440 * 0.02);
    }

    // C4, E4, G4, a quarter each at 120 per minute: each note outweighs the others from its onset.
    void tune()
    {
        const Samples s = record("tune.mid");
        const Heard h = heard(s);
        QVERIFY2(h.first >= 0, "nothing heard");
        const double c = 261.63, e = 329.63, g = 392.0;
        const auto onC = onset(s, h.first, c, {e, g});
        const auto onE = onset(s, h.first, e, {c, g});
        const auto onG = onset(s, h.first, g, {c, e});
        QVERIFY(onC && onE && onG);
        qInfo("tune: heard %.2f s; onsets C4 %.2f s, E4 %.2f s, G4 %.2f s (of 0, 0.5, 1.0)", h.seconds(), *onC, *onE, *onG);
        QVERIFY(*onC < 0.1);
        QVERIFY(std::abs(*onE - 0.5) < 0.1);
        QVERIFY(std::abs(*onG - 1.0) < 0.1);
    }

    // The sound track of a video is heard while its pictures advance.
    void videoSound()
    {
        int frames = 0;
        const Samples s = record("video-audio.avi", [this, &frames](MediaDevice& device) {
            connect(&device, &MediaDevice::frameReady, this, [&frames] { ++frames; });
        });
        const Heard h = heard(s);
        qInfo("video: heard %.2f s (of 2.50 s), %d pictures", h.seconds(), frames);
        QVERIFY(std::abs(h.seconds() - 2.5) < 0.1);
        QVERIFY(std::abs(pitch(s, h) - 440) < 440 * 0.02);
        QVERIFY(frames >= 20);
    }

    // Pause silences the tone and Play resumes it: all of it is heard, with a gap.
    void pauseResumes()
    {
        const Samples s = record("tone.wav", [](MediaDevice& device) {
            QTRY_VERIFY(device.position() >= 500);
            device.pause();
            QTest::qWait(700); // a silence of that length
            device.play();
        });
        const Heard h = heard(s);
        const double span = (h.end - h.first) / 100.0;
        qInfo("pause: heard %.2f s of sound over %.2f s", h.seconds(), span);
        QVERIFY(std::abs(h.seconds() - 1.5) < 0.1);
        QVERIFY(span - h.seconds() > 0.5);
    }

    // The sound follows the picture's steps: what was stepped over is not heard after Play,
    // even when Play comes before the step has landed.
    void stepSkipsSound()
    {
        SoundRecorder recorder;
        QVERIFY(recorder.start());
        MediaDevice device;
        device.open(fixture("video-audio.avi")); // 25 frames, 2.5 s of sound
        QSignalSpy ended(&device, &MediaDevice::endReached);
        device.step(15);
        device.play(); // at once, the step still under way
        QVERIFY(ended.wait(15000));
        const Samples s = stopOnceSilent(recorder);
        const Heard h = heard(s);
        qInfo("step: heard %.2f s after stepping over 1.5 s of 2.5 s", h.seconds());
        QVERIFY(std::abs(h.seconds() - 1.0) < 0.15);
    }

    // Stop silences it where it is.
    void stopSilences()
    {
        SoundRecorder recorder;
        QVERIFY(recorder.start());
        MediaDevice device;
        device.open(fixture("tone.wav"));
        device.play();
        QTRY_VERIFY(device.position() >= 500);
        device.stop();
        QTest::qWait(800); // absence of sound after Stop
        const Samples s = recorder.stop();
        const Heard h = heard(s);
        const double after = (levels(s).size() - h.end) / 100.0;
        qInfo("stop: heard %.2f s, then %.2f s of silence", h.seconds(), after);
        QVERIFY(h.seconds() > 0.4 && h.seconds() < 1.0);
        QVERIFY(after > 0.5);
    }

    // Play is heard at once, whatever came before it, and the pictures move with the sound.
    // The video (10 frames a second) has a tone from start to end.
    void playIsHeardAtOnce_data()
    {
        using Before = std::function<void(MediaDevice&)>;
        const auto playAWhile = [](MediaDevice& device) {
            device.play();
            QTRY_VERIFY(device.position() >= 5);
        };
        QTest::addColumn<Before>("before");
        QTest::newRow("first Play, 0.1 s after the open") << Before([](MediaDevice&) { QTest::qWait(100); });
        QTest::newRow("first Play, 3 s after the open") << Before([](MediaDevice&) { QTest::qWait(3000); });
        QTest::newRow("after Pause") << Before([=](MediaDevice& device) {
            playAWhile(device);
            device.pause();
            QTest::qWait(1000);
        });
        QTest::newRow("after Stop") << Before([=](MediaDevice& device) {
            playAWhile(device);
            device.stop();
            QTest::qWait(1000);
        });
        QTest::newRow("after Prev") << Before([=](MediaDevice& device) {
            playAWhile(device);
            device.stop();
            device.seek(0);
            QTest::qWait(1000);
        });
        QTest::newRow("after Next, rewound") << Before([](MediaDevice& device) {
            device.seek(device.length());
            QTest::qWait(1000);
            device.seek(0);
        });
        QTest::newRow("after Steps") << Before([](MediaDevice& device) {
            device.step(3);
            QTRY_COMPARE(device.position(), 3);
            device.step(2);
            QTRY_COMPARE(device.position(), 5);
            QTest::qWait(1000);
        });
    }
    void playIsHeardAtOnce()
    {
        using Before = std::function<void(MediaDevice&)>;
        QFETCH(Before, before);
        constexpr double kFramePeriodMs = 100;
        SoundRecorder recorder;
        QVERIFY(recorder.start());
        std::vector<Shown> shown;
        MediaDevice device;
        logFrames(device, shown);
        device.open(fixture("video-audio.avi"));
        before(device);
        QSignalSpy ended(&device, &MediaDevice::endReached);
        const qint32 from = device.position();
        const std::size_t framesBefore = shown.size();
        const Clock::time_point clicked = Clock::now();
        device.play();
        QVERIFY(ended.wait(15000));
        const Samples s = stopOnceSilent(recorder);

        const auto sound = firstSound(s, sampleAt(recorder, clicked));
        QVERIFY2(sound, "nothing heard after Play");
        const Clock::time_point heardAt = recorder.timeOf(*sound);
        const auto moved = std::find_if(shown.begin() + qsizetype(framesBefore), shown.end(),
                                        [from](const Shown& f) { return f.position > from; });
        QVERIFY2(moved != shown.end(), "the pictures did not move");
        // A pause shows the next picture at once (the sink's preroll): the sound resumes up
        // to a frame before the picture shown.
        const double heardSeconds = heard(Samples(s.begin() + qsizetype(*sound), s.end())).seconds();
        const double period = kFramePeriodMs / 1000;
        const double shownAt = from * period;
        const double length = device.length() * period;
        // Where the sound started in the media, as the rest was heard to the end; the next
        // picture is due that much later than the sound.
        const double soundFrom = length - heardSeconds;
        const double delay = millisecondsBetween(clicked, heardAt);
        const double pictureLate = millisecondsBetween(heardAt, moved->at) - (moved->position * period - soundFrom) * 1000;
        qInfo("heard %.0f ms after Play, %.2f s of %.2f s left; the next picture %+.0f ms from its time by the sound",
              delay, heardSeconds, length - shownAt, pictureLate);
        QVERIFY(delay <= 150);
        QVERIFY(std::abs(pictureLate) <= kFramePeriodMs);
        QVERIFY(heardSeconds > length - shownAt - 0.05 && heardSeconds < length - shownAt + period + 0.05);
    }

    // A white picture and a click together every half second: each click is heard with its
    // flash (EBU R37 allows sound 40 ms early to 60 ms late; 20 ms either way is the aim).
    void lipSync_data()
    {
        using Before = std::function<void(MediaDevice&)>;
        QTest::addColumn<Before>("before");
        QTest::newRow("first Play") << Before([](MediaDevice&) { QTest::qWait(500); });
        QTest::newRow("Pause, then Play") << Before([](MediaDevice& device) {
            device.play();
            QTRY_VERIFY(device.position() >= 18); // past the second flash
            device.pause();
            QTest::qWait(700);
        });
        QTest::newRow("Steps, then Play") << Before([](MediaDevice& device) {
            device.step(5);
            QTRY_COMPARE(device.position(), 5);
            QTest::qWait(500);
        });
    }
    void lipSync()
    {
        using Before = std::function<void(MediaDevice&)>;
        QFETCH(Before, before);
        SoundRecorder recorder;
        QVERIFY(recorder.start());
        std::vector<Shown> shown;
        MediaDevice device;
        logFrames(device, shown);
        device.open(fixture("flashes.avi")); // 24 frames a second, a flash each 12
        before(device);
        QSignalSpy ended(&device, &MediaDevice::endReached);
        const qint32 from = device.position();
        const Clock::time_point clicked = Clock::now();
        device.play();
        QVERIFY(ended.wait(15000));
        const Samples s = stopOnceSilent(recorder);

        const std::vector<std::size_t> clicks = clickOnsets(s);
        QStringList offsets;
        double worst = 0;
        int pairs = 0;
        for (const Shown& flash : shown) {
            if (!flash.white || flash.at < clicked || flash.position <= from)
                continue; // only flashes played, not those shown by an open, a seek or a step
            double nearest = 1e9;
            for (std::size_t click : clicks) {
                const double offset = millisecondsBetween(flash.at, recorder.timeOf(click));
                if (std::abs(offset) < std::abs(nearest))
                    nearest = offset;
            }
            QVERIFY2(std::abs(nearest) < 250, qPrintable(QString("no click with the flash at frame %1").arg(flash.position)));
            offsets << QString::asprintf("%+.0f", nearest);
            worst = std::max(worst, std::abs(nearest));
            ++pairs;
        }
        qInfo("sound against picture, ms (+ is sound late): %s", qPrintable(offsets.join(' ')));
        QVERIFY(pairs >= 3);
        QVERIFY(worst <= 20);
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
