// What the media layer tells the desktop: the plug-ins a file needs and does not find, named
// as GStreamer names them, and who plays the sound (GLib's application name; the stream's
// name, icon and role on a sink that takes them).

#include "DesktopIdentity.h"
#include "Fixtures.h"
#include "GstPtr.h"
#include "MediaDevice.h"
#include "MediaError.h"
#include "MediaProcess.h"

#include <QGuiApplication>
#include <QTest>

class tst_DesktopIdentity : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<media::MediaProcess> m_process;

private slots:
    void initTestCase()
    {
        QVERIFY2(testkit::fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh");
        QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Test"));
        m_process = std::make_unique<media::MediaProcess>();
    }

    // A stream no installed decoder reads: the open fails naming the decoder, with the
    // request the desktop's installer takes. Files that open carry no such word.
    void missingDecoderNamed()
    {
        media::MediaDevice device;
        std::vector<media::MissingPlugin> missing;
        try {
            device.open(testkit::fixture(QStringLiteral("undecodable.avi")));
            QFAIL("the open succeeded");
        } catch (const media::MediaError& error) {
            missing = error.missingPlugins();
        }
        QCOMPARE(missing.size(), size_t(1));
        QCOMPARE(QString::fromStdString(missing.front().description), QStringLiteral("video/x-avi-unknown decoder"));
        QVERIFY(QString::fromStdString(missing.front().installerDetail)
                    .startsWith(QStringLiteral("gstreamer|1.0|tst_media_desktopidentity|video/x-avi-unknown decoder|decoder-")));

        try {
            device.open(testkit::fixture(QStringLiteral("notmedia.avi")));
            QFAIL("the open succeeded");
        } catch (const media::MediaError& error) {
            QVERIFY(error.missingPlugins().empty());
        }
    }

    // GLib knows the program by Qt's application name.
    void applicationNamed()
    {
        QCOMPARE(QString::fromUtf8(g_get_application_name()), QCoreApplication::applicationName());
    }

    // The sink autoaudiosink picks gets the stream's name, icon and role where it takes them
    // (PulseAudio's sink, made here without a sound server); others are left alone.
    void audioStreamTagged()
    {
        media::gst::ObjectPtr<GstElement> autoSink(media::gst::adoptFloating(gst_element_factory_make("autoaudiosink", nullptr)));
        GstElement* pulse = gst_element_factory_make("pulsesink", nullptr);
        GstElement* fake = gst_element_factory_make("fakeaudiosink", nullptr);
        QVERIFY(autoSink && pulse && fake);
        media::tagAudioStreams(autoSink.get());
        QVERIFY(gst_bin_add(GST_BIN(autoSink.get()), pulse));
        QVERIFY(gst_bin_add(GST_BIN(autoSink.get()), fake));

        GstStructure* raw = nullptr;
        g_object_get(pulse, "stream-properties", &raw, nullptr);
        const media::gst::StructurePtr properties(raw);
        QVERIFY(properties);
        QCOMPARE(QString::fromUtf8(gst_structure_get_string(properties.get(), "application.name")),
                 QCoreApplication::applicationName());
        QCOMPARE(QString::fromUtf8(gst_structure_get_string(properties.get(), "application.icon_name")),
                 QStringLiteral("org.example.Test"));
        QCOMPARE(QString::fromUtf8(gst_structure_get_string(properties.get(), "media.role")), QStringLiteral("video"));
    }
};

QTEST_MAIN(tst_DesktopIdentity)
#include "tst_desktopidentity.moc"
