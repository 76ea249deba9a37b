// The media player's transport without its bar: every change of mode, file and enabled set
// is signalled, the enabled set is always autoEnabledButtons' for the mode, and a press does
// what the bar's button does only while it is enabled. Over real media (ORVANNE_FIXTURES).

#include "Fixtures.h"
#include "MediaTransport.h"
#include "TestMain.h"

#include <QtTest>

using namespace testkit;
using Modes = QList<MediaTransport::TMPModes>;
using Btn = MediaTransport::TMPBtnType;

namespace {

// What the transport said, in order, and whether each enabled set it announced was the
// one table's for the mode it was in then.
struct Listener {
    Modes modes;
    QStringList files;
    int enabledChanges = 0;
    // A single announced set that differs from the table leaves this false for good. It starts
    // true, so it says something only once enabledChanges is above 0.
    bool enabledFollowsTable = true;
    QList<int> moves;

    // Has to be built before the transport is given a file, or the first signals are missed. The
    // lambdas capture this, so a listener must stay where it was built.
    explicit Listener(MediaTransport& t)
    {
        QObject::connect(&t, &MediaTransport::modeChanged, [this](MediaTransport::TMPModes m) { modes.append(m); });
        QObject::connect(&t, &MediaTransport::fileChanged, [this](const QString& f) { files.append(f); });
        QObject::connect(&t, &MediaTransport::moved, [this](int p) { moves.append(p); });
        // Connected without a context object, the lambda runs inside the emit, so t.mode() is the
        // mode at that very moment: the transport has to change its mode before it announces the
        // set.
        QObject::connect(&t, &MediaTransport::enabledButtonsChanged, [this, &t](MediaTransport::TMPBtnTypes now, MediaTransport::TMPBtnTypes) {
            ++enabledChanges;
            enabledFollowsTable = enabledFollowsTable && now == MediaTransport::autoEnabledButtons(t.mode(), t.hasPicture());
        });
    }
};

} // namespace

// In two of the tests a row is a script: perform() carries out its words in order on a new
// MediaTransport while a Listener collects the signals, which are compared at the end.
// timeAndPosition() needs no script and asks the open transport directly.
class TestTransport : public QObject {
    Q_OBJECT

    void perform(MediaTransport& t, const QString& op)
    {
        // "end" waits in the event loop, up to 15 s, and has to follow a "play", since a transport
        // already stopped satisfies it at once. "seek 10" is one fixed word, not a command with a
        // number to parse.
        if (op == QLatin1String("open"))
            t.open();
        else if (op == QLatin1String("close"))
            t.close();
        else if (op == QLatin1String("end"))
            QTRY_COMPARE_WITH_TIMEOUT(t.mode(), MediaTransport::mpStopped, 15000);
        else if (op == QLatin1String("play"))
            t.press(MediaTransport::btPlay);
        else if (op == QLatin1String("pause"))
            t.press(MediaTransport::btPause);
        else if (op == QLatin1String("stop"))
            t.press(MediaTransport::btStop);
        else if (op == QLatin1String("next"))
            t.press(MediaTransport::btNext);
        else if (op == QLatin1String("prev"))
            t.press(MediaTransport::btPrev);
        else if (op == QLatin1String("seek 10"))
            t.seekTo(10);
        else
            QFAIL(qPrintable("no operation " + op));
    }

private slots:
    void initTestCase() { QVERIFY2(fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh"); }

    void signalsEveryChange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<Modes>("modes");
        QTest::addColumn<int>("opens"); // files named by fileChanged, each followed by a close's ""
        QTest::newRow("open, close") << "video.avi" << QStringList{"open", "close"}
                                     << Modes{MediaTransport::mpStopped, MediaTransport::mpNotReady} << 1;
        QTest::newRow("play to the end") << "tone.wav" << QStringList{"open", "play", "end"}
                                         << Modes{MediaTransport::mpStopped, MediaTransport::mpPlaying, MediaTransport::mpStopped} << 1;
        // The second press of pause resumes, so five operations give five modes.
        QTest::newRow("pause, resume, stop")
            << "video.avi" << QStringList{"open", "play", "pause", "pause", "stop"}
            << Modes{MediaTransport::mpStopped, MediaTransport::mpPlaying, MediaTransport::mpPaused, MediaTransport::mpPlaying,
                     MediaTransport::mpStopped}
            << 1;
        // After open the mode is mpStopped, where stop and pause are disabled; neither press adds
        // a mode to the one from open.
        QTest::newRow("a disabled press does nothing") << "video.avi" << QStringList{"open", "stop", "pause"}
                                                       << Modes{MediaTransport::mpStopped} << 1;
        QTest::newRow("next while playing stops at the end")
            << "tone.wav" << QStringList{"open", "play", "next"}
            << Modes{MediaTransport::mpStopped, MediaTransport::mpPlaying, MediaTransport::mpStopped} << 1;
        // Opening again closes first: mpNotReady lies between the two mpStopped, and fileChanged
        // names the file twice.
        QTest::newRow("open again") << "tune.mid" << QStringList{"open", "open"}
                                    << Modes{MediaTransport::mpStopped, MediaTransport::mpNotReady, MediaTransport::mpStopped} << 2;
    }
    void signalsEveryChange()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, ops);
        QFETCH(Modes, modes);
        QFETCH(int, opens);
        MediaTransport t;
        Listener heard(t);
        t.setFileName(fixture(file));
        for (const QString& op : ops) {
            perform(t, op);
            // Compared after each operation as well, so a wrong set that was not announced is
            // caught too.
            QCOMPARE(t.enabledButtons(), MediaTransport::autoEnabledButtons(t.mode(), t.hasPicture()));
        }
        // The whole list is compared, so a mode signalled twice fails just as one left out does.
        QCOMPARE(heard.modes, modes);
        QVERIFY(heard.enabledFollowsTable);
        QVERIFY(heard.enabledChanges >= 1);
        QCOMPARE(heard.files.count(fixture(file)), opens);
        // last() needs a list that is not empty; the count before it has just shown an entry, as
        // opens is 1 or 2 in the rows.
        QCOMPARE(heard.files.last(), t.openFile());
    }

    // A move says where it went, in the media's units; only while the bar may move it.
    void movesAreTold_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QList<int>>("moves");
        QTest::newRow("seek, video frames") << "video.avi" << QStringList{"open", "seek 10"} << QList<int>{10};
        // next goes to the end, 1500 ms in tone.wav, and prev back to 0.
        QTest::newRow("next, prev, sound milliseconds") << "tone.wav" << QStringList{"open", "next", "prev"} << QList<int>{1500, 0};
        QTest::newRow("play at the end rewinds") << "tone.wav" << QStringList{"open", "next", "play"} << QList<int>{1500, 0};
        // "seek 10" calls seekTo() without a press to screen it, so seekTo() itself has to ignore
        // the request when no file is open.
        QTest::newRow("nothing open") << "" << QStringList{"seek 10", "next"} << QList<int>{};
    }
    void movesAreTold()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, ops);
        QFETCH(QList<int>, moves);
        MediaTransport t;
        Listener heard(t);
        if (!file.isEmpty())
            t.setFileName(fixture(file));
        for (const QString& op : ops)
            perform(t, op);
        QCOMPARE(heard.moves, moves);
    }

    // Positions and time: to the nearest frame of a 10 fps video, the millisecond of sound.
    void timeAndPosition_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("us");
        QTest::addColumn<int>("position");
        QTest::addColumn<qint64>("backUs");
        QTest::newRow("video, on a frame") << "video.avi" << qint64(1200000) << 12 << qint64(1200000);
        // At 10 fps a frame lasts 100000 us: 740000 us is frame 7.4, so 7, which starts at 700000
        // us. In the next row 750000 us is 7.5, so 8, and 800000 us comes back.
        QTest::newRow("video, just short of a half") << "video.avi" << qint64(740000) << 7 << qint64(700000);
        QTest::newRow("video, a half rounds up") << "video.avi" << qint64(750000) << 8 << qint64(800000);
        // Here a unit is 1000 us: 500400 us is 500.4, so 500, and the 400 us are lost on the way
        // back.
        QTest::newRow("sound") << "tone.wav" << qint64(500400) << 500 << qint64(500000);
        QTest::newRow("before the start") << "tone.wav" << qint64(-5) << 0 << qint64(0);
    }
    void timeAndPosition()
    {
        QFETCH(QString, file);
        QFETCH(qint64, us);
        QFETCH(int, position);
        QFETCH(qint64, backUs);
        MediaTransport t;
        t.setFileName(fixture(file));
        t.open();
        QCOMPARE(t.positionAt(std::chrono::microseconds(us)), position);
        // Starts from the rounded position, not from us, so the answer equals us only where us lay
        // exactly on a unit.
        QCOMPARE(qint64(t.timeAt(position).count()), backUs);
    }
};

ORVANNE_TEST_MAIN(TestTransport)
#include "tst_transport.moc"
