// The media device against real GStreamer on the generated fixtures.

#include "Fixtures.h"
#include "GstPtr.h"
#include "FrameReader.h"
#include "MediaDevice.h"
#include "MediaProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using media::MediaDevice;
using media::MediaError;
using media::MissingPlugin;
using Mode = MediaDevice::Mode;
using testkit::fixture;
using testkit::frameIndex;

namespace {

// An ISO base media (QuickTime, MP4) box: size, type, body.
QByteArray isoBox(const char* type, const QByteArray& body)
{
    QByteArray box(4, '\0');
    qToBigEndian(quint32(8 + body.size()), box.data());
    return box + QByteArray(type, 4) + body;
}

// Tells when a pipeline's own end of stream has passed its bus's sync handler, where the
// device queues it for the Qt thread: GStreamer's bus log is the one witness of that which
// needs no event loop. The log reads "[msg P] posting on bus eos message: ..., element
// 'pipelineN'", then "[msg P] dropped" once the sync handler has taken it.
class PipelineEndWatch {
public:
    PipelineEndWatch()
    {
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(&PipelineEndWatch::log, this, nullptr);
        gst_debug_set_threshold_for_name("GST_BUS", GST_LEVEL_DEBUG);
    }
    ~PipelineEndWatch()
    {
        gst_debug_unset_threshold_for_name("GST_BUS");
        gst_debug_remove_log_function_by_data(this);
        gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    }
    PipelineEndWatch(const PipelineEndWatch&) = delete;
    PipelineEndWatch& operator=(const PipelineEndWatch&) = delete;

    bool posted() const { return posted_; }

private:
    static void log(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar*, gint, GObject*,
                    GstDebugMessage* message, gpointer data)
    {
        if (std::strcmp(gst_debug_category_get_name(category), "GST_BUS") != 0)
            return;
        auto* self = static_cast<PipelineEndWatch*>(data);
        const QString text = QString::fromUtf8(gst_debug_message_get(message));
        static const QRegularExpression posting(QStringLiteral(R"(^(\[msg 0x[0-9a-f]+\]) posting on bus eos message: .* element 'pipeline\d+')"));
        std::lock_guard lock(self->mutex_);
        if (const QRegularExpressionMatch m = posting.match(text); m.hasMatch())
            self->end_ = m.captured(1);
        else if (!self->end_.isEmpty() && text == self->end_ + QStringLiteral(" dropped"))
            self->posted_ = true;
    }

    std::mutex mutex_;
    QString end_; // "[msg P]" of the pipeline's end
    std::atomic<bool> posted_{false};
};

// Keeps the newest frame only, as a view would.
struct FrameWatch {
    explicit FrameWatch(MediaDevice& device)
    {
        QObject::connect(&device, &MediaDevice::frameReady, &context, [this](const QImage& frame) {
            last = frame;
            ++count;
        });
    }
    int index() const { return frameIndex(last); }

    QObject context;
    QImage last;
    int count = 0;
};

} // namespace

class TestMediaDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_process.reset(); }

    void pluginsLoadWhenAsked();
    void open_data();
    void open();
    void reopen_data();
    void reopen();
    void lostFailureFailsSoon();
    void openUnusualPath_data();
    void openUnusualPath();
    void openFailure_data();
    void openFailure();
    void refusedInWords_data();
    void refusedInWords();
    void staleEndAfterSeek();

    void step_data();
    void step();
    void seek_data();
    void seek();
    void play_data();
    void play();
    void pauseHolds();
    void seekWhilePlaying();
    void stepWhilePlaying();
    void errorWhilePlaying();
    void closeFromSignal_data();
    void closeFromSignal();
    void destroyWhilePlaying_data();
    void destroyWhilePlaying();

private:
    std::optional<media::MediaProcess> m_process; // as the application object holds it
};

void TestMediaDevice::initTestCase()
{
    QVERIFY2(QFile::exists(fixture("video.avi")), "ORVANNE_FIXTURES must name the generated fixtures");
    m_process.emplace();
}

namespace {

bool pluginLoaded(const char* name)
{
    media::gst::ObjectPtr<GstPlugin> plugin(gst_registry_find_plugin(gst_registry_get(), name));
    return plugin && gst_plugin_is_loaded(plugin.get());
}

} // namespace

// Nothing is loaded before it is asked for (the window's start-up would share the cores
// with it). gst-libav, slow to load and stalling an open while it registers, is left until
// the start-up's own work is done, then loaded with no open asking for it.
void TestMediaDevice::pluginsLoadWhenAsked()
{
    QTest::qWait(300); // an absence check, so a fixed window
    QVERIFY(!gst_is_initialized());
    m_process->prepareNow();
    QVERIFY(gst_init_check(nullptr, nullptr, nullptr)); // once the preload's own has run
    QTRY_VERIFY(pluginLoaded("midi")); // the last plug-in before the wait
    QTest::qWait(300); // an absence check, so a fixed window: an early load would be under way by now
    QVERIFY(!pluginLoaded("libav"));
    m_process->startupDone();
    QTRY_VERIFY_WITH_TIMEOUT(pluginLoaded("libav"), 10000);
}

void TestMediaDevice::open_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QStringList>("missing"); // the plug-ins named missing for streams left out

    QTest::newRow("MJPEG AVI: frames") << "video.avi" << true << QSize(160, 120) << 25 << 25 << QStringList();
    QTest::newRow("AVI with audio: still frames") << "video-audio.avi" << true << QSize(160, 120) << 25 << 25 << QStringList();
    QTest::newRow("wide AVI") << "wide.avi" << true << QSize(640, 96) << 10 << 10 << QStringList();
    QTest::newRow("Motion JPEG 2000") << "broken.mj2" << true << QSize(160, 120) << 25 << 25 << QStringList();
    QTest::newRow("WAV: milliseconds") << "tone.wav" << false << QSize() << 1490 << 1510 << QStringList();
    QTest::newRow("MIDI: milliseconds") << "tune.mid" << false << QSize() << 1000 << 4000 << QStringList();
    QTest::newRow("MIDI without notes") << "silent.mid" << false << QSize() << 0 << 0 << QStringList();
    QTest::newRow("AVI whose picture has no decoder: its sound")
        << "no-picture-decoder.avi" << false << QSize() << 2490 << 2510 << QStringList{"video/x-avi-unknown decoder"};
}

void TestMediaDevice::open()
{
    QFETCH(QString, file);
    QFETCH(bool, video);
    QFETCH(QSize, size);
    QFETCH(int, minLength);
    QFETCH(int, maxLength);
    QFETCH(QStringList, missing);

    MediaDevice device;
    FrameWatch frames(device);
    QSignalSpy modes(&device, &MediaDevice::modeChanged);
    device.open(fixture(file));

    QVERIFY(device.isOpen());
    QCOMPARE(device.mode(), Mode::Stopped);
    QCOMPARE(modes.count(), 1);
    QCOMPARE(device.hasVideo(), video);
    QCOMPARE(device.naturalSize(), size);
    QVERIFY2(device.length() >= minLength && device.length() <= maxLength,
             qPrintable(QString::number(device.length())));
    QCOMPARE(device.position(), 0);
    QStringList named;
    for (const MissingPlugin& plugin : device.missingPlugins())
        named << QString::fromStdString(plugin.description);
    QCOMPARE(named, missing);
    if (video) {
        QTRY_VERIFY(frames.count > 0);
        QCOMPARE(frames.last.size(), size);
        QCOMPARE(frames.last.format(), QImage::Format_RGB32);
        QCOMPARE(frames.index(), 0);
    } else {
        QCoreApplication::processEvents();
        QCOMPARE(frames.count, 0);
    }

    // Opening again starts afresh.
    device.seek(device.length() / 2);
    device.open(fixture(file));
    QCOMPARE(device.position(), 0);
    device.close();
    QVERIFY(!device.isOpen());
    QCOMPARE(device.mode(), Mode::NotOpen);
    QCOMPARE(device.length(), 0);
    QVERIFY(device.missingPlugins().empty());
}

// decodebin starts aiffparse's task before it holds the parser's pad back: in some opens the
// first data found no way out yet, the stream ended unread and the open waited out its bound.
// Opened again and again, a good file opens. Before the restart most opens failed, from the
// first few on; a rarer form of the race remains (about 1 open in 1,000 waits out the bound,
// fuzz/README.md), so one failure in the hundred is let pass and two are not.
void TestMediaDevice::reopen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("length");

    QTest::newRow("AIFF: a reader started before its pad is held") << "tone.aiff" << 139;
}

void TestMediaDevice::reopen()
{
    QFETCH(QString, file);
    QFETCH(int, length);

    MediaDevice device;
    QStringList failures;
    for (int i = 1; i <= 100; ++i) {
        try {
            device.open(fixture(file));
        } catch (const MediaError& error) {
            failures << QStringLiteral("open %1: %2").arg(i).arg(QString::fromUtf8(error.what()));
            continue;
        }
        QCOMPARE(device.length(), length);
    }
    if (!failures.isEmpty())
        qWarning("%s", qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY2(failures.size() <= 1, qPrintable(failures.join(QLatin1String("; "))));
}

// video-audio.avi with its pictures' rate read as -1 frames a second: no converter takes
// the decoded pictures, so the video's queue stops on its push, and multiqueue reports that
// only when the stream's end reaches it afterwards. In about one open in four the end came
// a moment before and no error was posted, while the sound's sink had prerolled: the open
// waited its 10 s bound. (fuzz/crashers/stalled-preroll-avi-rate-unaccepted-dropped.avi)
void TestMediaDevice::lostFailureFailsSoon()
{
    QByteArray data;
    {
        QFile file(fixture("video-audio.avi"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        data = file.readAll();
    }
    const qsizetype strh = data.indexOf("strh");
    QVERIFY(strh > 0 && data.mid(strh + 8, 4) == "vids");
    data.replace(strh + 32, 4, QByteArray(4, '\xff')); // dwRate
    QTemporaryDir dir;
    const QString path = dir.filePath("negative-rate.avi");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(data), qint64(data.size()));
    }

    // An open that waited out its bound says the bound's words: the framework said nothing.
    MediaDevice device;
    for (int i = 1; i <= 20; ++i) {
        try {
            device.open(path);
            QFAIL("open succeeded");
        } catch (const MediaError& error) {
            QVERIFY2(std::string(error.what()) != media::kUnknownError,
                     qPrintable(QStringLiteral("open %1 waited its bound").arg(i)));
        }
        QVERIFY(!device.isOpen());
    }
}

void TestMediaDevice::openUnusualPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("hash") << "clip #1.avi";
    QTest::newRow("percent") << "50%20off.avi";
    QTest::newRow("question mark") << "why?.avi";
    QTest::newRow("non-ASCII") << "Übung é.avi";
}

void TestMediaDevice::openUnusualPath()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(QFile::copy(fixture("video.avi"), path));

    MediaDevice device;
    device.open(path);
    QCOMPARE(device.length(), 25);
}

void TestMediaDevice::openFailure_data()
{
    QTest::addColumn<QString>("file"); // relative to a scratch folder holding the fixtures' failures

    QTest::newRow("not media") << "notmedia.avi";
    QTest::newRow("empty file") << "empty.wav";
    QTest::newRow("directory") << "folder";
    QTest::newRow("named pipe") << "pipe.avi";
    QTest::newRow("missing file") << "missing.avi";
    // Refused before the framework sees them: midiparse would never return from its
    // streaming thread, and wavparse and decodebin race to report the missing data.
    QTest::newRow("MIDI the parser would be stuck on") << "stray-status.mid";
    QTest::newRow("WAV without data") << "nodata.wav";
    // Refused where the decoded size shows, before any frame is converted at 3.4 GiB.
    QTest::newRow("pictures of 30000 x 30000") << "huge-raw.avi";
}

void TestMediaDevice::openFailure()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(fixture("notmedia.avi"), dir.filePath("notmedia.avi")));
    QVERIFY(QFile::copy(fixture("empty.wav"), dir.filePath("empty.wav")));
    QVERIFY(QFile::copy(fixture("stray-status.mid"), dir.filePath("stray-status.mid")));
    QVERIFY(QFile::copy(fixture("nodata.wav"), dir.filePath("nodata.wav")));
    QVERIFY(QFile::copy(fixture("huge-raw.avi"), dir.filePath("huge-raw.avi")));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.avi")).constData(), 0600), 0);

    MediaDevice device;
    device.open(fixture("video.avi"));
    QSignalSpy modes(&device, &MediaDevice::modeChanged);

    QString message;
    try {
        device.open(dir.filePath(file));
        QFAIL("open succeeded");
    } catch (const MediaError& error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY(!message.isEmpty());
    qInfo("%s: %s", qPrintable(file), qPrintable(message));
    QVERIFY(!device.isOpen());
    QCOMPARE(device.mode(), Mode::NotOpen);
    QCOMPARE(modes.count(), 1); // the earlier media was closed
    QCOMPARE(device.length(), 0);
    QCOMPARE(device.position(), 0);
    QVERIFY(device.naturalSize().isEmpty());

    // Still usable.
    device.open(fixture("video.avi"));
    QCOMPARE(device.length(), 25);
}

void TestMediaDevice::refusedInWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // GStreamer's GIF demuxer spins for good on every GIF: the device does not plug it, so a
    // GIF fails in the framework's words instead of running out the open's bound.
    QTest::newRow("GIF") << "picture.gif"
                         << QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7") // 1 x 1 pixel
                         << "plug-in";
    // libgme, which the framework would plug for game-console music, aborts the program on
    // these two (assertions in its AY loader and its sample buffer).
    QTest::newRow("AY music") << "tune.ay" << QByteArray::fromBase64("WlhBWUVNVUxCWlhBWUVNVUxCJj4oAAAAJj4oAAAA")
                              << "plug-in";
    QTest::newRow("VGM music") << "tune.vgm"
                               << QByteArray::fromBase64(
                                      "VmdtIP///////////wAAAAb/////////////owD//////wAAAAj/////////////////////UMMAAAAAAAD/"
                                      "/////////////////////////8JQ//////////////////////////////////////////////////9kPj4+"
                                      "Pj4+Pj7MwcHBwcHBwT4+Pj4+Pj4+Pj4+Pj4+Pj4+Pj4+Pj4+Pj7X19fX19fX19fX19fX19fX19fX19fX19fX"
                                      "19fXPgAAAAAAAAAATVQ=")
                               << "plug-in";
    // Two ID3v1 tags at the end, each stripped by a tag demuxer of its own, then an APE tag
    // whose size wraps before them: the same abort, reached by a third demuxer
    // (fuzz/crashers/abort-tagdemux-ape-size-wraps-before-two-id3v1.mp3).
    {
        const QByteArray id3v1 = QByteArray("TAG") + QByteArray(125, '\0');
        const QByteArray ape = QByteArray("APETAGEX\xd0\x07\x00\x00\xff\xff\xff\xff", 16) + QByteArray(16, '\0');
        QTest::newRow("APE size wraps before two ID3v1 tags") << "tag.mp3" << QByteArray(64, '\0') + ape + id3v1 + id3v1
                                                              << "ends in an APE tag whose size is out of range";
    }
    // matroskademux updates its tracks from a second track list and aborts the program when
    // it names a track the first did not give it (fuzz/crashers/abort-matroskademux-second-track-list.webm).
    QTest::newRow("Matroska with two track lists")
        << "two.mkv"
        << QByteArray("\x1a\x45\xdf\xa3\x80" "\x18\x53\x80\x67\x01\xff\xff\xff\xff\xff\xff\xff"
                      "\x16\x54\xae\x6b\x80" "\x16\x54\xae\x6b\x80", 27)
        << "more than one track list";
    // matroskademux skips an element by a 32-bit count, so a size of 2^32 steps over the
    // element's header alone, onto the second list (fuzz/crashers/abort-matroskademux-track-list-behind-wrapped-size.webm).
    QTest::newRow("Matroska track list behind a size that wraps")
        << "wrap.mkv"
        << QByteArray("\x1a\x45\xdf\xa3\x80" "\x18\x53\x80\x67\x01\xff\xff\xff\xff\xff\xff\xff"
                      "\x16\x54\xae\x6b\x80" "\xec\x01\x00\x00\x01\x00\x00\x00\x00" "\x16\x54\xae\x6b\x80", 36)
        << "more than one track list";
    // libsidplay runs a SID file's own 6502 program, and spins for good on one that never
    // returns (fuzz/crashers/spinning-siddec-program-never-returns.sid): not plugged.
    QTest::newRow("SID music") << "tune.sid" << QByteArray("PSID\0\0\0\0\0\x10\0\0\0\0\0\x01\0\x01", 18) + QByteArray(110, '\0')
                               << "plug-in";
    // An ID3v2 size that is not synch-safe is read as a plain number; the tag demuxer adds the
    // header (and footer) to it, wraps below them and aborts the program on an assertion
    // (fuzz/crashers/abort-tagdemux-id3v2-size-wraps.mp3). Refused from the header alone.
    QTest::newRow("ID3v2 size wraps") << "tag.mp3" << QByteArray("ID3\x04\x00\x00\xff\xff\xff\xf9", 10) + QByteArray(22, '\0')
                                      << "ID3v2 tag whose size is out of range";
    QTest::newRow("ID3v2 size wraps with its footer") << "tag.mp3"
                                                      << QByteArray("ID3\x04\x00\x10\xff\xff\xff\xec", 10) + QByteArray(22, '\0')
                                                      << "ID3v2 tag whose size is out of range";
    // Once the ID3v2 tag at the start is stripped, what follows is a tag of its own to the
    // framework: here an APE tag whose size wraps, the same abort one tag further in
    // (fuzz/crashers/abort-tagdemux-ape-size-wraps-after-id3v2.mp3).
    QTest::newRow("APE size wraps after an ID3v2 tag")
        << "tag.mp3"
        << QByteArray("ID3\x04\x00\x00\x00\x00\x00\x04", 10) + QByteArray(4, '\0')
            + QByteArray("APETAGEX\xd0\x07\x00\x00\xff\xff\xff\xff", 16) + QByteArray(16, '\0')
        << "after the tag at its start, an APE tag whose size is out of range";
    // qtdemux divides by zero on uncompressed sound of no channels and no sample size while
    // it reads the movie box (fuzz/crashers/fpe-qtdemux-sound-no-channels.mov).
    {
        QByteArray twos = QByteArray(6, '\0') + QByteArray("\x00\x01", 2) + QByteArray(8, '\0');
        twos += QByteArray(4, '\0') + QByteArray(4, '\0') + QByteArray("\x56\x22\x00\x00", 4); // no channels, 0 bits
        const QByteArray stsd = isoBox("stsd", QByteArray("\0\0\0\0\0\0\0\x01", 8) + isoBox("twos", twos));
        const QByteArray movie = isoBox("moov", isoBox("trak", isoBox("mdia", isoBox("minf", isoBox("stbl", stsd)))));
        QTest::newRow("MOV sound of no channels and no sample size")
            << "sound.mov" << isoBox("ftyp", QByteArray("qt  \0\0\0\0qt  ", 12)) + movie
            << "uncompressed sound with no channels and no sample size";
    }
    // qtdemux reads a fragment before the movie box again and again when the file ends with
    // a fragment offset (fuzz/crashers/stalled-qtdemux-mp4-moof-before-moov.mp4).
    QTest::newRow("MP4 fragment before its movie box")
        << "fragment.mp4"
        << isoBox("ftyp", QByteArray("isom\0\0\0\0isom", 12)) + isoBox("moof", QByteArray(8, '\0'))
            + isoBox("mfra", isoBox("mfro", QByteArray("\0\0\0\0\0\0\0\x18", 8)))
        << "movie fragment before its movie header";
    // gst-libav's VOC demuxer spins on a file cut inside its header, until the pipeline stops.
    QTest::newRow("VOC cut inside its header") << "sound.voc" << QByteArray("Creative Voice File\x1a\x1a")
                                               << "cut inside its header";
    // The tag demuxer hands on what follows an empty APE tag, and the VOC demuxer spins on
    // that just the same (fuzz/crashers/spinning-avdemux-voc-cut-header-behind-ape-tag.voc).
    QTest::newRow("VOC cut inside its header behind an APE tag")
        << "tagged.voc" << QByteArray("APETAGEX\xd0\x07\x00\x00", 12) + QByteArray(20, '\0') + QByteArray("Creative\0\0", 10)
        << "after the tag at its start, a Creative Voice (VOC) file cut inside its header";
    // A sample rate over 2^31 that no converter takes: the parser's own error came from
    // inside decodebin, which dropped it in about one open in twelve (a 10 s wait).
    QTest::newRow("WAV at 3.6 GHz") << "rate.wav"
                                    << QByteArray::fromBase64(
                                      "UklGRpYCAXZXQVZFZm10IBAAAAABAAEAIlYA1USsAAACABAAZGF0YWYCAQDODGgZnSUADboA7PNN5zv7cwglFTGCIVgteEFWSSA4"
                                      "tULmS+ZTlFrX7Xb6SQcAFDAwd2JnIEve3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e3t7e"
                                      "3t7e3t7e3t7e3t7e3t7e3t7e3t4sfggcUzc5QdFLWmxfUWOnZWVmcPMAAExJU1QEAAAASU5GTw==")
                                    << "The stream is in the wrong format.";
}

void TestMediaDevice::refusedInWords()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    MediaDevice device;
    try {
        device.open(path);
        QFAIL("it opened");
    } catch (const MediaError& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(expected), error.what());
    }
    QVERIFY(!device.isOpen());
}

// The end of the stream, posted but not yet delivered when a seek back starts a new
// segment, is not the end of that segment: playing goes on from where it was sought.
void TestMediaDevice::staleEndAfterSeek()
{
    MediaDevice device;
    device.open(fixture("tone.wav"));
    QSignalSpy ends(&device, &MediaDevice::endReached);
    PipelineEndWatch end;
    device.play();
    // Without running the event loop, so that the end stays queued for the Qt thread.
    QDeadlineTimer bound(10000);
    while (!end.posted() && !bound.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QVERIFY2(end.posted(), "the pipeline posted no end within 10 s");

    device.seek(0);
    QCoreApplication::sendPostedEvents(); // the stale end is delivered now
    QCOMPARE(ends.count(), 0);
    QCOMPARE(device.mode(), Mode::Playing);
    QVERIFY(device.position() < device.length());
    QVERIFY(ends.wait(5000)); // the real end of the new segment still comes
}

void TestMediaDevice::step_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("picture");

    for (const QString file : {"video.avi", "video-audio.avi"}) {
        const QByteArray f = file.toUtf8();
        QTest::addRow("%s: first step after open", f.data()) << file << 0 << 1 << 1 << 1 << 1;
        QTest::addRow("%s: one from the middle", f.data()) << file << 7 << 1 << 1 << 8 << 8;
        QTest::addRow("%s: five at once", f.data()) << file << 2 << 5 << 1 << 7 << 7;
        QTest::addRow("%s: three quick presses", f.data()) << file << 10 << 1 << 3 << 13 << 13;
        QTest::addRow("%s: onto the last frame", f.data()) << file << 23 << 1 << 1 << 24 << 24;
        QTest::addRow("%s: from the last frame to the end", f.data()) << file << 24 << 1 << 1 << 25 << 24;
    }
}

void TestMediaDevice::step()
{
    QFETCH(QString, file);
    QFETCH(int, from);
    QFETCH(int, frames);
    QFETCH(int, calls);
    QFETCH(int, position);
    QFETCH(int, picture);

    MediaDevice device;
    FrameWatch shown(device);
    device.open(fixture(file));
    if (from > 0)
        device.seek(from);
    QTRY_COMPARE(shown.index(), from);
    QCOMPARE(device.position(), from);

    for (int i = 0; i < calls; ++i)
        device.step(frames);
    QTRY_COMPARE(device.position(), position);
    QTRY_COMPARE(shown.index(), picture);
    QCOMPARE(device.mode(), Mode::Stopped);

    // And it stays there.
    QVERIFY(!QSignalSpy(&device, &MediaDevice::frameReady).wait(300));
    QCOMPARE(device.position(), position);
    QCOMPARE(shown.index(), picture);
}

void TestMediaDevice::seek_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("picture"); // -1: no picture

    for (const QString file : {"video.avi", "video-audio.avi"}) {
        const QByteArray f = file.toUtf8();
        QTest::addRow("%s: start", f.data()) << file << 0 << 0 << 0;
        QTest::addRow("%s: middle", f.data()) << file << 12 << 12 << 12;
        QTest::addRow("%s: last frame", f.data()) << file << 24 << 24 << 24;
        QTest::addRow("%s: end", f.data()) << file << 25 << 25 << 24;
        QTest::addRow("%s: past the end", f.data()) << file << 1000 << 25 << 24;
        QTest::addRow("%s: before the start", f.data()) << file << -5 << 0 << 0;
    }
    QTest::newRow("WAV: middle") << "tone.wav" << 700 << 700 << -1;
    QTest::newRow("WAV: end") << "tone.wav" << 1500 << 1500 << -1;
    QTest::newRow("WAV: start") << "tone.wav" << 0 << 0 << -1;
}

void TestMediaDevice::seek()
{
    QFETCH(QString, file);
    QFETCH(int, target);
    QFETCH(int, position);
    QFETCH(int, picture);

    MediaDevice device;
    FrameWatch shown(device);
    device.open(fixture(file));
    // Start away from the target.
    device.seek(device.length() / 3);
    QTRY_COMPARE(device.position(), device.length() / 3);

    device.seek(target);
    QTRY_COMPARE(device.position(), position);
    if (picture >= 0)
        QTRY_COMPARE(shown.index(), picture);
    QCOMPARE(device.mode(), Mode::Stopped);
}

void TestMediaDevice::play_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("durationMs");

    QTest::newRow("MJPEG AVI") << "video.avi" << true << 2500;
    QTest::newRow("AVI with audio") << "video-audio.avi" << true << 2500;
    // The second track is not played; it must not make the end come early either.
    QTest::newRow("AVI with two sound tracks") << "two-tracks.avi" << true << 2500;
    QTest::newRow("WAV") << "tone.wav" << false << 1500;
    QTest::newRow("MIDI") << "tune.mid" << false << 1500;
    QTest::newRow("MIDI without notes: ends at once") << "silent.mid" << false << 0;
}

void TestMediaDevice::play()
{
    QFETCH(QString, file);
    QFETCH(bool, video);
    QFETCH(int, durationMs);

    MediaDevice device;
    FrameWatch shown(device);
    device.open(fixture(file));
    QSignalSpy modes(&device, &MediaDevice::modeChanged);
    QSignalSpy ends(&device, &MediaDevice::endReached);
    QSignalSpy errors(&device, &MediaDevice::errorOccurred);
    const int length = device.length();

    // What a progress gauge would read while it plays.
    QList<int> positions;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &poll, [&] { positions << device.position(); });
    poll.start(20);

    QElapsedTimer played;
    played.start();
    device.play();
    QCOMPARE(device.mode(), Mode::Playing);
    QVERIFY(ends.wait(10000));
    poll.stop();
    QVERIFY2(played.elapsed() >= durationMs * 9 / 10, qPrintable(QString::number(played.elapsed()))); // real time
    QCOMPARE(ends.count(), 1);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(device.mode(), Mode::Stopped);
    QCOMPARE(device.position(), length);
    QCOMPARE(modes.count(), 2);
    QCOMPARE(modes.at(0).at(0).value<Mode>(), Mode::Playing);
    QCOMPARE(modes.at(1).at(0).value<Mode>(), Mode::Stopped);

    for (qsizetype i = 1; i < positions.size(); ++i)
        QVERIFY2(positions[i] >= positions[i - 1], qPrintable(QString::number(i)));
    if (length > 0) {
        const bool advanced = std::any_of(positions.begin(), positions.end(),
                                          [&](int p) { return p > 0 && p < length; });
        QVERIFY(advanced);
    }
    if (video)
        QCOMPARE(shown.index(), length - 1);

    // At the end, play does not rewind: it reports the end again.
    device.play();
    QVERIFY(ends.wait(5000));
    QCOMPARE(device.mode(), Mode::Stopped);
    QCOMPARE(device.position(), length);

    // Back to the start it plays again.
    device.seek(0);
    QTRY_COMPARE(device.position(), 0);
    if (video)
        QTRY_COMPARE(shown.index(), 0);
    device.play();
    QVERIFY(ends.wait(10000));
    QCOMPARE(device.position(), length);
    QCOMPARE(errors.count(), 0);
}

void TestMediaDevice::pauseHolds()
{
    MediaDevice device;
    FrameWatch shown(device);
    device.open(fixture("video-audio.avi"));
    QSignalSpy ends(&device, &MediaDevice::endReached);

    device.play();
    QTRY_VERIFY(device.position() >= 5);
    device.pause();
    QCOMPARE(device.mode(), Mode::Paused);
    // Pausing may still show the frame that was due next; then nothing moves.
    QSignalSpy frames(&device, &MediaDevice::frameReady);
    for (int settle = 0; settle < 3 && frames.wait(300); ++settle) {
    }
    const int held = device.position();
    QVERIFY(!frames.wait(500));
    QCOMPARE(device.position(), held);
    QCOMPARE(shown.index(), held);
    QVERIFY(held < 25);

    device.play();
    QTRY_VERIFY(device.position() > held);
    QVERIFY(ends.wait(10000));
    QCOMPARE(device.position(), 25);
}

void TestMediaDevice::seekWhilePlaying()
{
    MediaDevice device;
    device.open(fixture("video.avi"));
    QSignalSpy ends(&device, &MediaDevice::endReached);
    device.play();
    QTRY_VERIFY(device.position() >= 3);
    device.seek(20);
    QCOMPARE(device.mode(), Mode::Playing);
    QTRY_VERIFY(device.position() >= 20);
    QVERIFY(ends.wait(5000));
    QCOMPARE(device.position(), 25);
}

void TestMediaDevice::stepWhilePlaying()
{
    MediaDevice device;
    FrameWatch shown(device);
    device.open(fixture("video.avi"));
    device.play();
    QTRY_VERIFY(device.position() >= 3);
    device.step(1);
    QCOMPARE(device.mode(), Mode::Paused);
    // Paused one frame after the one showing when the step came; picture and position agree.
    QSignalSpy frames(&device, &MediaDevice::frameReady);
    for (int settle = 0; settle < 3 && frames.wait(300); ++settle) {
    }
    QVERIFY(!frames.wait(500));
    QCOMPARE(shown.index(), device.position());
    QVERIFY(device.position() >= 4 && device.position() < 25);
}

void TestMediaDevice::errorWhilePlaying()
{
    MediaDevice device;
    FrameWatch shown(device);
    device.open(fixture("broken.mj2"));
    QSignalSpy errors(&device, &MediaDevice::errorOccurred);

    device.play();
    QVERIFY(errors.wait(10000));
    QVERIFY(!errors.at(0).at(0).toString().isEmpty());
    qInfo("error: %s", qPrintable(errors.at(0).at(0).toString()));
    QCOMPARE(device.mode(), Mode::Stopped);
    QVERIFY(device.isOpen());
    QVERIFY(!errors.wait(300)); // one failure, one report
    QCOMPARE(errors.count(), 1);

    // The media can be moved back to its start, and other media opened.
    device.seek(0);
    QTRY_COMPARE(device.position(), 0);
    QTRY_COMPARE(shown.index(), 0);
    device.open(fixture("video.avi"));
    QSignalSpy ends(&device, &MediaDevice::endReached);
    device.play();
    QVERIFY(ends.wait(10000));
    QCOMPARE(errors.count(), 1);
}

// A receiver may close or drop the device in answer to any of its signals.
void TestMediaDevice::closeFromSignal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("action");

    QTest::newRow("frame: close") << "video.avi" << "frame" << "close";
    QTest::newRow("frame: reopen") << "video-audio.avi" << "frame" << "reopen";
    QTest::newRow("end: destroy") << "video.avi" << "end" << "destroy";
    QTest::newRow("end: reopen") << "tone.wav" << "end" << "reopen";
    QTest::newRow("error: close") << "broken.mj2" << "error" << "close";
    QTest::newRow("error: destroy") << "broken.mj2" << "error" << "destroy";
}

void TestMediaDevice::closeFromSignal()
{
    QFETCH(QString, file);
    QFETCH(QString, signal);
    QFETCH(QString, action);

    auto device = std::make_unique<MediaDevice>();
    device->open(fixture(file));
    int acted = 0;
    auto act = [&] {
        if (acted++)
            return;
        if (action == "close")
            device->close();
        else if (action == "reopen")
            device->open(fixture("video.avi"));
        else
            device.reset();
    };
    QObject receiver;
    if (signal == "frame")
        connect(device.get(), &MediaDevice::frameReady, &receiver, act);
    else if (signal == "end")
        connect(device.get(), &MediaDevice::endReached, &receiver, act);
    else
        connect(device.get(), &MediaDevice::errorOccurred, &receiver, act);

    device->play();
    QTRY_VERIFY_WITH_TIMEOUT(acted > 0, 10000);
    QTest::qWait(200); // an absence check, so a fixed window: what was still queued arrives, harmless
    // Nothing of the closed or destroyed media reached the receiver after the answer; a
    // reopened device shows the new file's first frame.
    if (action != "reopen")
        QCOMPARE(acted, 1);
    if (action == "destroy")
        device = std::make_unique<MediaDevice>(); // and a new device works as the first did
    QCOMPARE(device->isOpen(), action == "reopen");
    device->open(fixture("video.avi"));
    QCOMPARE(device->length(), 25);
}

void TestMediaDevice::destroyWhilePlaying_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("MJPEG AVI") << "video.avi";
    QTest::newRow("AVI with audio") << "video-audio.avi";
    QTest::newRow("MIDI") << "tune.mid";
}

void TestMediaDevice::destroyWhilePlaying()
{
    QFETCH(QString, file);
    auto device = std::make_unique<MediaDevice>();
    FrameWatch shown(*device);
    device->open(fixture(file));
    device->play();
    QTRY_VERIFY(device->position() > 0);
    device.reset();
    // Whatever GStreamer had queued for the device is gone with it.
    const int frames = shown.count;
    QTest::qWait(200); // an absence check, so a fixed window
    QCOMPARE(shown.count, frames);
}

QTEST_GUILESS_MAIN(TestMediaDevice)
#include "tst_mediadevice.moc"
