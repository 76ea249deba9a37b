// Opens, plays for a moment and closes the fixtures 300 times through the media-player
// control with a display, as a user hopping between files would. Resident memory, measured
// after a warm-up, must stay flat: a leak of one frame or one pipeline per open shows.

#include "Exception.h"
#include "Fixtures.h"
#include "TApplication.h"
#include "TMediaPlayer.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kDefaultRounds = 300;
// glibc's heap settles in the first 100 rounds (the test runs with MALLOC_ARENA_MAX=2, so
// that new per-thread arenas for GStreamer's streaming threads do not show as steps).
constexpr int kWarmUp = 100;
// Flat means: over the last 100 rounds resident memory grows by less than this. A per-open
// leak of one 160x120 frame (75 KiB) over those rounds is over 6 MiB; the heap's one-off
// steps (a new arena, a fragment kept) land earlier and do not repeat.
constexpr int kMeasured = 100;
constexpr qint64 kFlatKiB = 3 * 1024;

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) / 1024 : -1;
}

} // namespace

class tst_Soak : public QObject {
    Q_OBJECT

private slots:
    void openPlayClose()
    {
        QVERIFY2(testkit::fixturesPresent(), "ORVANNE_FIXTURES must name the generated fixtures");
        const QStringList files{"video.avi", "tone.wav", "video-audio.avi", "tune.mid", "wide.avi",
                                "notmedia.avi", "broken.mj2"};
        QWidget display;
        display.resize(700, 300);
        auto* player = new TMediaPlayer(&display);
        player->setGeometry(48, 16, 169, 25);
        display.show();

        int errors = 0; // broken.mj2 fails while it plays; the box would wait for a click
        TApplication::instance()->OnException = [&errors](const QString&) { ++errors; };
        // ORVANNE_SOAK_ROUNDS lengthens the run for a closer look.
#if defined(__SANITIZE_ADDRESS__)
        constexpr int kDefaultRounds = kWarmUp * 2; // sanitized: each round costs several times the CPU
#endif
        const int kRounds = qEnvironmentVariableIsSet("ORVANNE_SOAK_ROUNDS")
            ? std::max(kWarmUp * 2, qEnvironmentVariableIntValue("ORVANNE_SOAK_ROUNDS"))
            : kDefaultRounds;
        QList<qint64> rss;
        int opened = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        for (int round = 0; round < kRounds; ++round) {
            player->setFileName(testkit::fixture(files[round % files.size()]));
            try {
                player->Open();
                ++opened;
                player->setDisplay(&display);
                player->setDisplayRect(TRect{12, 100, 0, 0});
                player->Play();
                QTest::qWait(60); // the workload: each round plays this long; nothing waits on it
            } catch (const Exception&) {
                // notmedia.avi: the error path is part of the soak too
            }
            player->Close();
            QCoreApplication::processEvents();
            ::malloc_trim(0); // what is freed goes back, so resident size tracks what is held
            rss << residentKiB();
            if ((round + 1) % 50 == 0)
                qInfo("after %d rounds: %lld KiB", round + 1, qlonglong(rss.last()));
        }
        const qint64 atWarmUp = rss[kWarmUp - 1];
        const qint64 peak = *std::max_element(rss.begin() + kWarmUp, rss.end());
        const qint64 beforeLast = rss[rss.size() - kMeasured - 1];
        const qint64 lastPeak = *std::max_element(rss.end() - kMeasured, rss.end());
        TApplication::instance()->OnException = nullptr;
        qInfo("%d errors shown", errors);
        qInfo("%d rounds (%d opened) in %lld ms; resident memory %lld KiB after %d rounds, %lld KiB at the end, "
              "peak after warm-up %lld KiB (growth %lld KiB)",
              kRounds, opened, qlonglong(elapsed.elapsed()), qlonglong(atWarmUp), kWarmUp, qlonglong(rss.last()),
              qlonglong(peak), qlonglong(peak - atWarmUp));
        QVERIFY(atWarmUp > 0);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's quarantine holds freed memory: resident size says nothing here (its leak check does)");
#endif
        QVERIFY2(lastPeak - beforeLast < kFlatKiB,
                 qPrintable(QStringLiteral("grew by %1 KiB over the last %2 rounds").arg(lastPeak - beforeLast).arg(kMeasured)));
    }
};

ORVANNE_TEST_MAIN(tst_Soak)
#include "tst_soak.moc"
