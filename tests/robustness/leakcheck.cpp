// Opens each file given with the media device, steps, plays it for a moment, closes it,
// then shuts GStreamer down, so that its leaks tracer reports every GStreamer object still
// alive. Run it with GST_TRACERS=leaks GST_DEBUG=GST_TRACER:7; tst_gstleaks reads the log.
//
//   orvanne-leakcheck [--leak-one] FILE...
//
// --leak-one keeps one element alive on purpose: the test's proof that a leak is seen.
// (A test tool: the only place outside src/media that calls GStreamer, for gst_deinit.)

#include "MediaDevice.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
    bool leakOne = false;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--leak-one"))
            leakOne = true;
        else
            files << QString::fromLocal8Bit(argv[i]);
    }
    {
        QCoreApplication app(argc, argv);
        media::MediaDevice device;
        for (const QString& file : files) {
            try {
                device.open(file);
                if (device.hasVideo())
                    device.step(1);
                runFor(50); // the workload: a moment stepped, a moment playing
                device.play();
                runFor(300);
                device.close();
                std::printf("%s: opened and closed\n", qPrintable(file));
            } catch (const media::MediaError& error) {
                std::printf("%s: refused: %s\n", qPrintable(file), error.what());
            }
            // Whatever the media queued before the close arrives now and is dropped.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (leakOne)
            gst_element_factory_make("identity", "deliberately-leaked"); // never unreffed
    }
    gst_deinit();
    return 0;
}
