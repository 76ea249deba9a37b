// The player's picture path against GStreamer drawing into a native child window, behind the
// same seam: the player's pipeline (media::makePipeline) ends either in the player's frame
// sink, whose frames the Qt thread paints through a VideoSurface into the window's backing
// store, or in an X video sink given the child window's id (GstVideoOverlay), which draws
// from the streaming thread.
//
//   orvanne-bench-direct-path SINK FILE [WxH]
//       SINK is qt (FrameSink -> VideoSurface), ximagesink or xvimagesink. The window is the
//       picture's size, or WxH (the picture stays at its size inside it, cut at the window's
//       edge). Plays FILE to the end and prints one line:
//         SINK picture_WxH window_WxH cpu_s qt_thread_s x_server_s wall_s rendered dropped painted painted_px
//       cpu_s is the whole process (getrusage), qt_thread_s the Qt thread alone, x_server_s
//       the X server's utime + stime (/proc, the pid from the display's lock file),
//       rendered and dropped the video sink's own counts, painted the frames the Qt thread
//       painted (qt only) and painted_px the area of the last paint (qt only).
//
// Only the playing part is timed: from PLAYING to EOS, the window shown and the first frame
// drawn before.
#include "FrameSink.h"
#include "Pipeline.h"
#include "VideoSurface.h"

#include <gst/pbutils/pbutils.h>
#include <gst/video/videooverlay.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

using media::gst::ObjectPtr;

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double cpuOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The X server's pid, from the lock file of the display we are on ("…:N" -> /tmp/.XN-lock).
long xServerPid()
{
    const char* display = getenv("DISPLAY");
    const char* colon = display ? strrchr(display, ':') : nullptr;
    if (!colon)
        return 0;
    std::ifstream lock("/tmp/.X" + std::to_string(atoi(colon + 1)) + "-lock");
    long pid = 0;
    lock >> pid;
    return pid;
}

// utime + stime of a process, in seconds; nan when it cannot be read.
double processCpu(long pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto end = stat.rfind(')'); // the command's name may hold spaces
    if (pid <= 0 || end == std::string::npos)
        return std::nan("");
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The player's surface, counting the frames it paints and the area of the last paint.
class CountingSurface : public VideoSurface {
public:
    using VideoSurface::VideoSurface;
    int painted = 0;
    qint64 paintedPixels = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        VideoSurface::paintEvent(event);
        if (!frame().isNull() && frame().cacheKey() != lastKey) {
            lastKey = frame().cacheKey();
            ++painted;
        }
        paintedPixels = qint64(event->rect().width()) * event->rect().height();
    }

private:
    qint64 lastKey = 0;
};

// A native child window that Qt never paints: the video sink owns its pixels.
class OverlaySurface : public QWidget {
public:
    explicit OverlaySurface(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }
    GstVideoOverlay* overlay = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (overlay)
            gst_video_overlay_expose(overlay); // redraws the last frame
    }
};

struct Run {
    std::string sinkName;
    QSize window; // empty: the picture's size
    QWidget top;
    CountingSurface* surface = nullptr;
    OverlaySurface* native = nullptr;
    std::unique_ptr<media::FrameSink> frameSink;
    ObjectPtr<GstElement> sink;
    media::Pipeline pipeline;
    long xPid = 0;
    bool prerolled = false;
    bool failed = false;
    double cpu0 = 0, qt0 = 0, x0 = 0, wall0 = 0;
};

QSize negotiatedSize(GstElement* sink)
{
    ObjectPtr<GstPad> pad(gst_element_get_static_pad(sink, "sink"));
    media::gst::CapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps.get()))
        return {};
    return {info.width, info.height};
}

// The sink's own counts of frames rendered and dropped (GstBaseSink's "stats").
std::pair<guint64, guint64> sinkStats(GstElement* sink)
{
    GstStructure* stats = nullptr;
    g_object_get(sink, "stats", &stats, nullptr);
    guint64 rendered = 0;
    guint64 dropped = 0;
    if (stats) {
        gst_structure_get_uint64(stats, "rendered", &rendered);
        gst_structure_get_uint64(stats, "dropped", &dropped);
        gst_structure_free(stats);
    }
    return {rendered, dropped};
}

// The picture's display size, found before the pipeline is built: an X video sink given a
// window asks upstream for the window's size, so the window must have the picture's first.
QSize discoveredSize(const QString& path)
{
    media::gst::CharPtr uri(gst_filename_to_uri(path.toLocal8Bit().constData(), nullptr));
    GstDiscoverer* discoverer = uri ? gst_discoverer_new(10 * GST_SECOND, nullptr) : nullptr;
    GstDiscovererInfo* info = discoverer ? gst_discoverer_discover_uri(discoverer, uri.get(), nullptr) : nullptr;
    GList* streams = info ? gst_discoverer_info_get_video_streams(info) : nullptr;
    QSize size;
    if (streams) {
        auto* video = static_cast<GstDiscovererVideoInfo*>(streams->data);
        const guint n = gst_discoverer_video_info_get_par_num(video);
        const guint d = gst_discoverer_video_info_get_par_denom(video);
        const guint width = gst_discoverer_video_info_get_width(video);
        size = QSize(int(n && d ? gst_util_uint64_scale_int_round(width, int(n), int(d)) : width),
                     int(gst_discoverer_video_info_get_height(video)));
    }
    gst_discoverer_stream_info_list_free(streams);
    if (info)
        g_object_unref(info);
    if (discoverer)
        g_object_unref(discoverer);
    return size;
}

ObjectPtr<GstElement> firstSink(GstBin* bin)
{
    GstIterator* it = gst_bin_iterate_sinks(bin);
    GValue item = G_VALUE_INIT;
    ObjectPtr<GstElement> sink;
    if (gst_iterator_next(it, &item) == GST_ITERATOR_OK)
        sink.reset(GST_ELEMENT(g_value_dup_object(&item)));
    g_value_unset(&item);
    gst_iterator_free(it);
    return sink;
}

void startPlaying(Run& run)
{
    const QSize picture =
        run.frameSink ? [&] { media::FrameSink::Format f; return run.frameSink->negotiated(&f) ? f.size : QSize(); }()
                      : negotiatedSize(run.sink.get());
    if (picture.isEmpty()) {
        fprintf(stderr, "direct-path: no picture negotiated\n");
        run.failed = true;
        QApplication::quit();
        return;
    }
    if (run.surface) {
        run.surface->setGeometry(QRect(QPoint(0, 0), picture));
        run.top.resize(run.window.isEmpty() ? picture : run.window);
    }
    // Let the resize and its repaints settle before the clock starts.
    QTimer::singleShot(500, &run.top, [&run] {
        run.cpu0 = cpuOf(RUSAGE_SELF);
        run.qt0 = cpuOf(RUSAGE_THREAD);
        run.x0 = processCpu(run.xPid);
        run.wall0 = double(g_get_monotonic_time()) / 1e6;
        gst_element_set_state(run.pipeline.pipeline.get(), GST_STATE_PLAYING);
    });
}

void finish(Run& run)
{
    const double cpu = cpuOf(RUSAGE_SELF) - run.cpu0;
    const double qt = cpuOf(RUSAGE_THREAD) - run.qt0;
    const double x = processCpu(run.xPid) - run.x0;
    const double wall = double(g_get_monotonic_time()) / 1e6 - run.wall0;
    const auto [rendered, dropped] = sinkStats(run.sink.get());
    const QSize w = run.top.size();
    const QSize p = negotiatedSize(run.sink.get());
    printf("%s %dx%d %dx%d %.3f %.3f %.3f %.3f %llu %llu %d %lld\n", run.sinkName.c_str(), p.width(), p.height(), w.width(), w.height(), cpu, qt, x,
           wall, static_cast<unsigned long long>(rendered), static_cast<unsigned long long>(dropped),
           run.surface ? run.surface->painted : -1, run.surface ? run.surface->paintedPixels : -1LL);
    QApplication::quit();
}

gboolean onBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    Run& run = *static_cast<Run*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        fprintf(stderr, "direct-path: %s\n", error ? error->message : "error");
        g_clear_error(&error);
        run.failed = true;
        QApplication::quit();
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        if (!run.prerolled && GST_MESSAGE_SRC(message) == GST_OBJECT(run.pipeline.pipeline.get())) {
            run.prerolled = true;
            startPlaying(run);
        }
        break;
    case GST_MESSAGE_EOS:
        finish(run);
        break;
    default:
        break;
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool known = args.size() >= 3
                       && (args[1] == QLatin1String("qt") || args[1] == QLatin1String("ximagesink")
                           || args[1] == QLatin1String("xvimagesink"));
    QSize window;
    if (args.size() == 4) {
        const QStringList wh = args[3].split(QLatin1Char('x'));
        window = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
    }
    if (!known || args.size() > 4 || (args.size() == 4 && window.isEmpty())) {
        fprintf(stderr, "usage: orvanne-bench-direct-path qt|ximagesink|xvimagesink FILE [WxH]\n");
        return 2;
    }
    media::initFramework();

    Run run;
    run.sinkName = args[1].toStdString();
    run.window = window;
    run.xPid = xServerPid();
    run.top.setAttribute(Qt::WA_OpaquePaintEvent);
    run.top.setAttribute(Qt::WA_NoSystemBackground);
    run.top.resize(320, 240);
    if (run.sinkName == "qt") {
        run.surface = new CountingSurface(&run.top);
        run.frameSink = std::make_unique<media::FrameSink>(run.surface, [&run](const QImage& frame) {
            run.surface->setFrame(frame);
        });
        // The counts are the appsink's, inside the frame sink's bin.
        run.sink = firstSink(GST_BIN(run.frameSink->element()));
    } else {
        run.native = new OverlaySurface(&run.top);
        run.sink = media::gst::adoptFloating(gst_element_factory_make(run.sinkName.c_str(), nullptr));
        if (!run.sink) {
            fprintf(stderr, "direct-path: no %s\n", run.sinkName.c_str());
            return 1;
        }
        // Qt has the window's input; the sink is only to draw.
        g_object_set(run.sink.get(), "handle-events", FALSE, nullptr);
        run.native->overlay = GST_VIDEO_OVERLAY(run.sink.get());
    }
    if (run.native) {
        const QSize picture = discoveredSize(args[2]);
        if (picture.isEmpty()) {
            fprintf(stderr, "direct-path: no picture in %s\n", qPrintable(args[2]));
            return 1;
        }
        run.native->setGeometry(QRect(QPoint(0, 0), picture));
        run.top.resize(run.window.isEmpty() ? picture : run.window);
    }
    run.top.show();
    if (run.native)
        gst_video_overlay_set_window_handle(run.native->overlay, guintptr(run.native->winId()));

    run.pipeline = media::makePipeline(args[2], run.frameSink ? run.frameSink->element() : run.sink.get());
    ObjectPtr<GstBus> bus(gst_element_get_bus(run.pipeline.pipeline.get()));
    gst_bus_add_watch(bus.get(), onBusMessage, &run);
    gst_element_set_state(run.pipeline.pipeline.get(), GST_STATE_PAUSED);
    app.exec();
    gst_bus_remove_watch(bus.get());
    gst_element_set_state(run.pipeline.pipeline.get(), GST_STATE_NULL);
    return run.failed ? 1 : 0;
}
