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
#include <QMap>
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

        // Only notmedia.avi fails to open, and only broken.mj2 may fail while it plays (its
        // broken middle comes about 0.2 s in, so most rounds end before it); the box would
        // wait for a click, so errors are counted by the file that was playing.
        const QString failsToOpen = QStringLiteral("notmedia.avi");
        const QString mayFailPlaying = QStringLiteral("broken.mj2");
        QString current;
        QMap<QString, int> errors;
        TApplication::instance()->OnException = [&](const QString&) { ++errors[current]; };
        // ORVANNE_SOAK_ROUNDS lengthens the run for a closer look.
#if defined(__SANITIZE_ADDRESS__)
        constexpr int kDefaultRounds = kWarmUp * 2; // sanitized: each round costs several times the CPU
#endif
        const int kRounds = qEnvironmentVariableIsSet("ORVANNE_SOAK_ROUNDS")
            ? std::max(kWarmUp * 2, qEnvironmentVariableIntValue("ORVANNE_SOAK_ROUNDS"))
            : kDefaultRounds;
        QList<qint64> rss;
        int opened = 0;
        QStringList threw;
        QElapsedTimer elapsed;
        elapsed.start();
        for (int round = 0; round < kRounds; ++round) {
            current = files[round % files.size()];
            player->setFileName(testkit::fixture(current));
            try {
                player->Open();
                ++opened;
                player->setDisplay(&display);
                player->setDisplayRect(TRect{12, 100, 0, 0});
                player->Play();
                QTest::qWait(60); // the workload: each round plays this long; nothing waits on it
            } catch (const Exception&) {
                threw << current; // the error path is part of the soak too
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
        for (auto it = errors.cbegin(); it != errors.cend(); ++it)
            qInfo("%s: %d errors while playing", qPrintable(it.key()), it.value());
        qInfo("%d rounds (%d opened) in %lld ms; resident memory %lld KiB after %d rounds, %lld KiB at the end, "
              "peak after warm-up %lld KiB (growth %lld KiB)",
              kRounds, opened, qlonglong(elapsed.elapsed()), qlonglong(atWarmUp), kWarmUp, qlonglong(rss.last()),
              qlonglong(peak), qlonglong(peak - atWarmUp));
        QVERIFY(atWarmUp > 0);
        // The soak holds only if the rounds did their work: every open and play but notmedia.avi's.
        threw.removeDuplicates();
        QCOMPARE(threw, QStringList{failsToOpen});
        int failedOpens = 0;
        for (int round = 0; round < kRounds; ++round)
            failedOpens += files[round % files.size()] == failsToOpen;
        QCOMPARE(opened, kRounds - failedOpens);
        errors.remove(mayFailPlaying);
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("failed while playing: ") + QStringList(errors.keys()).join(u' ')));
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's quarantine holds freed memory: resident size says nothing here (its leak check does)");
#endif
        QVERIFY2(lastPeak - beforeLast < kFlatKiB,
                 qPrintable(QStringLiteral("grew by %1 KiB over the last %2 rounds").arg(lastPeak - beforeLast).arg(kMeasured)));
    }
};

ORVANNE_TEST_MAIN(tst_Soak)
#include "tst_soak.moc"
