// The preroll watch against real pipelines on the generated fixtures.

#include "ErrorText.h"
#include "GstPtr.h"
#include "MediaError.h"
#include "PrerollWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <optional>
#include <string>

using namespace std::chrono_literals;
namespace gst = media::gst;

namespace {

QString fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("ORVANNE_FIXTURES")).filePath(name);
}

gst::CharPtr uriOf(const QString& path)
{
    return gst::CharPtr(gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr));
}

// A pipeline that is stopped before it is let go, however the test ends.
class Pipeline {
public:
    Pipeline() = default;
    explicit Pipeline(GstElement* floating) : element_(gst::adoptFloating(floating)) {}
    Pipeline(Pipeline&&) = default;
    ~Pipeline()
    {
        if (element_)
            gst_element_set_state(element_.get(), GST_STATE_NULL);
    }
    GstElement* get() const { return element_.get(); }

private:
    gst::ObjectPtr<GstElement> element_;
};

// playbin on a file, silent and without a window.
Pipeline playbinFor(const QString& path)
{
    Pipeline pipeline(gst_element_factory_make("playbin", nullptr));
    g_object_set(pipeline.get(), "uri", uriOf(path).get(), "video-sink", gst_element_factory_make("fakesink", nullptr),
                 "audio-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    return pipeline;
}

// The pipeline of description, its element named "reader" reading the file.
Pipeline readerFor(const QString& path, const char* description)
{
    Pipeline pipeline(gst_parse_launch(description, nullptr));
    GstElement* source = gst_element_make_from_uri(GST_URI_SRC, uriOf(path).get(), nullptr, nullptr);
    if (!pipeline.get() || !source)
        return {};
    gst_bin_add(GST_BIN(pipeline.get()), source);
    gst::ObjectPtr<GstElement> reader(gst_bin_get_by_name(GST_BIN(pipeline.get()), "reader"));
    if (!reader || !gst_element_link(source, reader.get()))
        return {};
    return pipeline;
}

// Takes note of the ERRORs a pipeline posts as they are posted. Passes them on to the
// wait, or drops them all, as decodebin drops the error of a demuxer it is still plugging.
class Errors {
public:
    Errors(GstElement* pipeline, bool drop) : bus_(gst_element_get_bus(pipeline)), drop_(drop)
    {
        gst_bus_set_sync_handler(bus_.get(), &Errors::take, this, nullptr);
    }
    ~Errors() { gst_bus_set_sync_handler(bus_.get(), nullptr, nullptr, nullptr); }

    std::optional<std::string> first() const
    {
        std::lock_guard lock(mutex_);
        return first_;
    }

private:
    static GstBusSyncReply take(GstBus*, GstMessage* message, gpointer data)
    {
        auto* self = static_cast<Errors*>(data);
        if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
            return GST_BUS_PASS;
        std::lock_guard lock(self->mutex_);
        if (!self->first_)
            self->first_ = media::errorText(message);
        return self->drop_ ? GST_BUS_DROP : GST_BUS_PASS;
    }

    gst::ObjectPtr<GstBus> bus_;
    const bool drop_;
    mutable std::mutex mutex_;
    std::optional<std::string> first_;
};

// What the wait ended with: empty when the pipeline prerolled.
QString outcome(GstElement* pipeline, std::chrono::milliseconds bound)
{
    try {
        media::awaitPreroll(pipeline, bound);
        return {};
    } catch (const media::MediaError& error) {
        return QString::fromUtf8(error.what());
    }
}

QString demuxFailed()
{
    return QString::fromStdString(media::frameworkText(GST_STREAM_ERROR, GST_STREAM_ERROR_DEMUX));
}

// Holds back the event type given as data longer than the readers may stand still.
GstPadProbeReturn delay(GstPad*, GstPadProbeInfo* info, gpointer type)
{
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GstEventType(GPOINTER_TO_INT(type)))
        g_usleep(1500 * 1000);
    return GST_PAD_PROBE_OK;
}

} // namespace

class TestPrerollWatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(fixture("video.avi")), "ORVANNE_FIXTURES must name the generated fixtures");
        QVERIFY(gst_init_check(nullptr, nullptr, nullptr));
        QVERIFY(m_dir.isValid());
        // Cut inside its headers: avidemux fails before it has any stream to add.
        QFile whole(fixture("video.avi"));
        QFile cut(m_dir.filePath("cut.avi"));
        QVERIFY(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        QCOMPARE(cut.write(whole.read(60)), 60);
    }

    void playbin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // "": prerolls; "first error": the first ERROR's text

        const QString firstError = QStringLiteral("first error");
        QTest::newRow("AVI prerolls") << fixture("video.avi") << QString();
        QTest::newRow("WAV prerolls") << fixture("tone.wav") << QString();
        QTest::newRow("WAV without data prerolls on its end") << fixture("nodata.wav") << QString();
        QTest::newRow("text: the framework's first error") << fixture("notmedia.avi") << firstError;
        QTest::newRow("missing file: the framework's first error") << m_dir.filePath("missing.avi") << firstError;
        // avidemux's own error gets through, or decodebin drops it and the demuxer is given up.
        QTest::newRow("AVI cut inside its headers: demuxer failed") << m_dir.filePath("cut.avi") << demuxFailed();
    }

    void playbin()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const Pipeline pipeline = playbinFor(path);
        QVERIFY(pipeline.get());
        const Errors errors(pipeline.get(), false);

        const QString result = outcome(pipeline.get(), 10s);
        qInfo("%s", qPrintable(result));
        if (expected == "first error") {
            QVERIFY(errors.first());
            QCOMPARE(result, QString::fromStdString(*errors.first()));
        } else {
            QCOMPARE(result, expected);
        }
        if (expected.isEmpty())
            QCOMPARE(GST_STATE(pipeline.get()), GST_STATE_PAUSED);
    }

    // A reader that stops without a word, its error dropped: given up with the framework's
    // text for a failed demuxer.
    void silentReader()
    {
        const Pipeline pipeline = readerFor(m_dir.filePath("cut.avi"), "avidemux name=reader ! fakesink");
        QVERIFY(pipeline.get());
        const Errors errors(pipeline.get(), true);

        QCOMPARE(outcome(pipeline.get(), 10s), demuxFailed());
        QVERIFY(errors.first()); // the word that was lost
    }

    // wavparse stops reading at the end of a WAV without data, then announces its stream
    // and ends it. However slowly that and the rest of the preroll go (a loaded machine),
    // the reader has not stopped without a word.
    void slowEndOfStream_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("pad");
        QTest::addColumn<int>("event"); // held back there
        QTest::newRow("reader slow to announce its stream") << "reader" << "src" << int(GST_EVENT_CAPS);
        QTest::newRow("end of stream slow downstream") << "sink" << "sink" << int(GST_EVENT_EOS);
    }

    void slowEndOfStream()
    {
        QFETCH(QString, element);
        QFETCH(QString, pad);
        QFETCH(int, event);
        const Pipeline pipeline = readerFor(fixture("nodata.wav"), "wavparse name=reader ! queue ! fakesink name=sink");
        QVERIFY(pipeline.get());
        gst::ObjectPtr<GstElement> held(gst_bin_get_by_name(GST_BIN(pipeline.get()), qPrintable(element)));
        gst::ObjectPtr<GstPad> heldPad(gst_element_get_static_pad(held.get(), qPrintable(pad)));
        QVERIFY(heldPad);
        gst_pad_add_probe(heldPad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &delay, GINT_TO_POINTER(event), nullptr);

        QCOMPARE(outcome(pipeline.get(), 10s), QString());
    }

    // Nothing ever comes and no reader stops: only the bound ends the wait.
    void boundRunsOut()
    {
        const Pipeline pipeline(gst_parse_launch("appsrc ! fakesink", nullptr));
        QVERIFY(pipeline.get());
        QCOMPARE(outcome(pipeline.get(), 300ms), QString::fromUtf8(media::kUnknownError));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestPrerollWatch)
#include "tst_prerollwatch.moc"
