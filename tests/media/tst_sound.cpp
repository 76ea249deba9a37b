// Real sound: the device plays through GStreamer's own audio sink choice into a private
// PulseAudio server with one null sink, whose monitor parec records; the recording is
// measured (length, pitch, the tune's notes). Also what a machine without any sound device
// does: it plays silently, in real time.

#include "Fixtures.h"
#include "MediaDevice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <optional>

using media::MediaDevice;
using testkit::fixture;

namespace {

constexpr int kRate = 44100;
constexpr int kWindow = kRate / 100; // 10 ms
constexpr double kSilence = 300;     // root mean square of a window taken for silence, -40 dB

// Mono 16-bit samples as recorded.
using Samples = std::vector<double>;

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

// Whole samples only: a read may end inside one.
Samples samplesOf(const QByteArray& raw)
{
    Samples s(std::size_t(raw.size()) / 2);
    const auto* p = reinterpret_cast<const qint16*>(raw.constData());
    std::copy(p, p + s.size(), s.begin());
    return s;
}

} // namespace

class TestSound : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{QDir::currentPath() + "/sound-XXXXXX"}; // the server's home and socket
    QProcess m_server;
    QProcess m_recorder;

    QString socket() const { return m_dir.filePath("native"); }

    bool serverAnswers()
    {
        QProcess info;
        info.start("pactl", {"info"});
        return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
    }

    // The null sink's monitor, mono at kRate, until stopRecording(); true once data flows.
    bool startRecording()
    {
        m_recorder.start("parec", {"--device=orvanne.monitor", "--raw", "--format=s16le",
                                   "--rate=" + QString::number(kRate), "--channels=1", "--latency-msec=20"});
        return m_recorder.waitForStarted(5000) && m_recorder.waitForReadyRead(5000);
    }
    QByteArray stopRecording()
    {
        QByteArray raw = m_recorder.readAllStandardOutput();
        m_recorder.terminate();
        m_recorder.waitForFinished(5000);
        return raw + m_recorder.readAllStandardOutput();
    }

    // Plays a fixture from its start to its end while recording; a short silence after.
    Samples record(const QString& name, const std::function<void(MediaDevice&)>& during = {})
    {
        if (!startRecording())
            return {};
        MediaDevice device;
        device.open(fixture(name));
        QSignalSpy ended(&device, &MediaDevice::endReached);
        device.play();
        if (during)
            during(device);
        if (!ended.wait(15000))
            return {};
        return stopRecordingOnceSilent();
    }

    // The end is reported once the last sample left for the sink, whose latency still
    // drains: records on until the last 200 ms heard are silent (at most 3 s).
    Samples stopRecordingOnceSilent()
    {
        constexpr qsizetype kTailBytes = kRate / 5 * 2;
        QByteArray raw;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000) {
            m_recorder.waitForReadyRead(100);
            raw += m_recorder.readAllStandardOutput();
            const std::vector<double> tail = levels(samplesOf(raw.left(raw.size() & ~1).right(kTailBytes)));
            if (raw.size() >= kTailBytes && std::all_of(tail.begin(), tail.end(), [](double l) { return l < kSilence; }))
                break;
        }
        return samplesOf(raw + stopRecording());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testkit::fixturesPresent());
        QVERIFY(m_dir.isValid());
        QVERIFY2(qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"), "this test uses the normal audio sink choice");
        qputenv("PULSE_CLIENTCONFIG", "/dev/null");
    }

    // Before any server runs, and pointed at none: with no sound card either (this machine),
    // autoaudiosink falls back to its own silent sink, which keeps real time.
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
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath("absent").toLocal8Bit());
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

    void startServer()
    {
        const QString home = m_dir.path();
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH"));
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            env.insert(name, home);
        env.insert("PULSE_CONFIG", "/dev/null"); // no daemon.conf of the system or a user
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        // -n: no default script; it quits by itself 20 s after its last client if left.
        m_server.start("pulseaudio", {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=20",
                                      "--log-target=stderr", "--log-level=error",
                                      "-L", QString("module-null-sink sink_name=orvanne rate=%1 channels=1").arg(kRate),
                                      "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket()});
        QVERIFY2(m_server.waitForStarted(5000), "pulseaudio (package pulseaudio) did not start");
        qputenv("PULSE_SERVER", "unix:" + socket().toLocal8Bit());
        QTRY_VERIFY_WITH_TIMEOUT(serverAnswers(), 10000);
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
        QVERIFY(startRecording());
        MediaDevice device;
        device.open(fixture("video-audio.avi")); // 25 frames, 2.5 s of sound
        QSignalSpy ended(&device, &MediaDevice::endReached);
        device.step(15);
        device.play(); // at once, the step still under way
        QVERIFY(ended.wait(15000));
        const Samples s = stopRecordingOnceSilent();
        const Heard h = heard(s);
        qInfo("step: heard %.2f s after stepping over 1.5 s of 2.5 s", h.seconds());
        QVERIFY(std::abs(h.seconds() - 1.0) < 0.15);
    }

    // Stop silences it where it is.
    void stopSilences()
    {
        QVERIFY(startRecording());
        MediaDevice device;
        device.open(fixture("tone.wav"));
        device.play();
        QTRY_VERIFY(device.position() >= 500);
        device.stop();
        QTest::qWait(800); // absence of sound after Stop
        const Samples s = samplesOf(stopRecording());
        const Heard h = heard(s);
        const double after = (levels(s).size() - h.end) / 100.0;
        qInfo("stop: heard %.2f s, then %.2f s of silence", h.seconds(), after);
        QVERIFY(h.seconds() > 0.4 && h.seconds() < 1.0);
        QVERIFY(after > 0.5);
    }

    void cleanupTestCase()
    {
        m_recorder.kill();
        m_recorder.waitForFinished(5000);
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
