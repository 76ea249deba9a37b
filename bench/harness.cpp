// In-process timings of the player, driven as a person drives it: the program's two windows
// made as its main makes them, the open button clicked, the file's name typed into the file
// dialog (which starts in the current folder), the transport bar's Step button clicked.
//
//   orvanne-bench-harness open FILE
//       ms from the caption naming the file (set just before the open command opens the
//       media) until the first frame is drawn; for media without a picture, until the
//       window is drawn again after the open. Then, for the breakdown, the ms until the
//       open command's handler returned.
//   orvanne-bench-harness step FILE COUNT
//       opens FILE, then clicks Step COUNT times, each once the frame before is drawn;
//       prints the ms from each click to its new frame drawn, one per line.
//   orvanne-bench-harness play FILE
//       opens FILE, clicks Play and waits for the end the program reports (its mode leaves
//       playing); prints "<Length in frames> <Position when Play was clicked> <distinct
//       frames drawn from the open to the end> <ms from the click to the end> <longest ms
//       between two frames drawn while playing>". A frame drawn up to 300 ms after the end
//       still counts: it was on its way to the window. Frames are told apart by their
//       pixels (a row of them): the clips' test card moves every frame, and the same frame
//       decoded again (as a seek may) is not a new one.
//
// "Drawn" is the end of the window's repaint that painted the video surface: the surface
// has painted into the backing store and the store has been flushed to the window.
#include "TApplication.h"
#include "TMediaPlayer.h"
#include "TSpeedButton.h"
#include "Unit_about.h"
#include "Unit_v.h"
#include "VideoSurface.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Sees every event the program gets, to time the repaints that show a video frame.
class BenchApplication : public TApplication {
public:
    using TApplication::TApplication;

    QElapsedTimer clock;
    qint64 captionAt = -1;   // ns: the open command named the file in the caption
    qint64 drawnAt = -1;     // ns: end of the last repaint that flushed a new picture
    qint64 drawnKey = 0;     // the picture it showed
    qint64 windowDrawnAt = -1; // ns: end of the last repaint of any kind
    int framesDrawn = 0;       // repaints that flushed a picture unlike the one before
    qint64 longestGap = 0;     // ns: the longest time between two of them since reset

    // Runs the event loop until done() holds after an event, or timeoutMs pass. Unlike
    // QTest::qWaitFor, which sleeps between rounds of events, this delivers every event
    // (a frame, a repaint) the moment it comes.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs)
    {
        if (done())
            return true;
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        until = done;
        waiting = &loop;
        loop.exec();
        waiting = nullptr;
        until = nullptr;
        return done();
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowTitleChange && receiver == Form1 && captionAt < 0
            && Form1->windowTitle().startsWith(QLatin1String("Multimedia Player - ")))
            captionAt = clock.nsecsElapsed();
        const bool repaint = type == QEvent::UpdateRequest || type == QEvent::Expose;
        depth += repaint;
        const bool result = TApplication::notify(receiver, event);
        depth -= repaint;
        if (type == QEvent::Paint) {
            if (auto* surface = qobject_cast<VideoSurface*>(receiver); surface && !surface->frame().isNull()) {
                paintedKey = surface->frame().cacheKey();
                paintedLook = rowHash(surface->frame());
                painted = true;
            }
        }
        if ((repaint && depth == 0) || (type == QEvent::Paint && depth == 0)) {
            const qint64 now = clock.nsecsElapsed();
            windowDrawnAt = now;
            if (painted) {
                if (paintedLook != drawnLook) {
                    ++framesDrawn;
                    if (drawnAt >= 0)
                        longestGap = std::max(longestGap, now - drawnAt);
                    drawnLook = paintedLook;
                }
                drawnAt = now;
                drawnKey = paintedKey;
                painted = false;
            }
        }
        if (waiting && until())
            waiting->quit();
        return result;
    }

private:
    static size_t rowHash(const QImage& frame)
    {
        const int y = frame.height() / 4;
        return qHashBits(frame.constScanLine(y), size_t(frame.bytesPerLine()));
    }

    std::function<bool()> until;
    QEventLoop* waiting = nullptr;
    int depth = 0;
    bool painted = false;
    qint64 paintedKey = 0;
    size_t paintedLook = 0;
    size_t drawnLook = 0;
};

BenchApplication* app()
{
    return static_cast<BenchApplication*>(QCoreApplication::instance());
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Clicks the open button and types name into the file dialog's name box; returns once the
// open command's handler has run.
bool openByDialog(const QString& name)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* box = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!box || !dialog->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll->start(5);
    // A name the dialog does not take (its completer can swallow the Return) leaves it open:
    // give up rather than hang the benchmark.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(10000);
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    if (app()->captionAt >= 0)
        return true;
    fprintf(stderr, "harness: the open command did not run for %s\n", qPrintable(name));
    return false;
}

// What at() reads when done() first holds after an event; -1 if it does not within
// timeoutMs. Read there and then: events already queued still run before the wait returns,
// and a later repaint (the open's own step) must not move the figure.
qint64 readWhen(const std::function<bool()>& done, const std::function<qint64()>& at, int timeoutMs)
{
    qint64 value = -1;
    app()->waitUntil(
        [&] {
            if (value < 0 && done())
                value = at();
            return value >= 0;
        },
        timeoutMs);
    return value;
}

int openTiming(const QString& name)
{
    const bool picture = !name.endsWith(QLatin1String(".wav")) && !name.endsWith(QLatin1String(".mid"));
    if (!openByDialog(name))
        return 1;
    const qint64 handlerDone = app()->clock.nsecsElapsed();
    const qint64& drawnAt = picture ? app()->drawnAt : app()->windowDrawnAt;
    const qint64 after = picture ? app()->captionAt : handlerDone;
    const qint64 end = readWhen([&] { return drawnAt > after; }, [&] { return drawnAt; }, 10000);
    if (end < 0) {
        fprintf(stderr, "harness: nothing drawn after the open\n");
        return 1;
    }
    printf("%.1f %.1f\n", ms(end - app()->captionAt), ms(handlerDone - app()->captionAt));
    return 0;
}

int stepTiming(const QString& name, int count)
{
    if (!openByDialog(name))
        return 1;
    // The open command itself shows the first frame and steps once: let that settle.
    QTest::qWait(500);
    TMediaPlayer* player = Form1->MediaPlayer1;
    const QPoint step = player->buttonRect(TMediaPlayer::btStep).center();
    for (int i = 0; i < count; ++i) {
        const qint64 key = app()->drawnKey;
        const qint64 start = app()->clock.nsecsElapsed();
        QTest::mouseClick(player, Qt::LeftButton, {}, step);
        const qint64 end = readWhen([&] { return app()->drawnKey != key && app()->drawnAt > start; },
                                    [] { return app()->drawnAt; }, 5000);
        if (end < 0) {
            fprintf(stderr, "harness: step %d drew no new frame\n", i + 1);
            return 1;
        }
        printf("%.1f\n", ms(end - start));
        QTest::qWait(20); // a person's next click comes later still
    }
    return 0;
}

int playTiming(const QString& name)
{
    if (!openByDialog(name))
        return 1;
    QTest::qWait(500); // as for step: the open's own first frame and step settle
    TMediaPlayer* player = Form1->MediaPlayer1;
    const int length = player->Length();
    const int from = player->Position();
    const qint64 start = app()->clock.nsecsElapsed();
    app()->longestGap = 0;
    app()->drawnAt = start; // the gap before the first new frame counts too
    QTest::mouseClick(player, Qt::LeftButton, {}, player->buttonRect(TMediaPlayer::btPlay).center());
    if (!app()->waitUntil([&] { return player->Mode() == TMediaPlayer::mpPlaying; }, 5000)) {
        fprintf(stderr, "harness: Play did not start\n");
        return 1;
    }
    if (!app()->waitUntil([&] { return player->Mode() != TMediaPlayer::mpPlaying; }, 120000)) {
        fprintf(stderr, "harness: the media did not end\n");
        return 1;
    }
    const qint64 end = app()->clock.nsecsElapsed();
    const qint64 gap = app()->longestGap;
    app()->waitUntil([] { return false; }, 300);
    printf("%d %d %d %.1f %.1f\n", length, from, app()->framesDrawn, ms(end - start), ms(gap));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication application(argc, argv);
    application.clock.start();
    const QStringList args = application.arguments();
    const bool open = args.size() == 3 && args[1] == QLatin1String("open");
    const bool step = args.size() == 4 && args[1] == QLatin1String("step");
    const bool play = args.size() == 3 && args[1] == QLatin1String("play");
    if (!open && !step && !play) {
        fprintf(stderr, "usage: orvanne-bench-harness open FILE | step FILE COUNT | play FILE\n");
        return 2;
    }
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.MainForm()->show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        fprintf(stderr, "harness: the player window was not shown\n");
        return 1;
    }
    // As Run() does; then a second, as a user who opens a file by hand gives the player
    // before the first click: the background plug-in loading is over by then.
    application.StartupDone();
    QTest::qWait(1000);
    if (play)
        return playTiming(args[2]);
    return open ? openTiming(args[2]) : stepTiming(args[2], args[3].toInt());
}
