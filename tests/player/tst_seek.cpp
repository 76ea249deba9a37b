// Moving playback from the gauge: a click moves it to the place clicked, to the nearest
// frame of a video, in every mode that allows it; a screen reader's increase and decrease
// move it a twentieth of the length. The gauge then follows on its own ticks, as always.

#include "PlayerTest.h"

#include "MediaTransport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace player_test;

namespace {

// Where the gauge draws its bar, inside its one-pixel border.
QRect barOf(const TGauge* gauge)
{
    return gauge->rect().adjusted(1, 1, -1, -1);
}

// The value drawn under x, to the nearest: what a click there is to move to.
int valueUnder(const TGauge* gauge, int x)
{
    const QRect bar = barOf(gauge);
    return qRound(double(x - bar.left()) / bar.width() * (gauge->MaxValue() - gauge->MinValue())) + gauge->MinValue();
}

void clickGauge(int x)
{
    QTest::mouseClick(Form1->Gauge1, Qt::LeftButton, {}, QPoint(x, barOf(Form1->Gauge1).center().y()));
}

} // namespace

class tst_PlayerSeek : public ProgramTest {
    Q_OBJECT

    // Brings the media into a mode through the bar.
    void enter(const QString& mode)
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        if (mode == QLatin1String("playing") || mode == QLatin1String("paused")) {
            clickBar(TMediaPlayer::btPlay);
            QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        }
        if (mode == QLatin1String("paused")) {
            clickBar(TMediaPlayer::btPause);
            QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
        }
        if (mode == QLatin1String("at the end")) {
            clickBar(TMediaPlayer::btNext);
            QTRY_COMPARE(mp->Position(), mp->Length());
        }
    }

private slots:
    void clickMovesPlayback_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("at"); // share of the bar's width
        QTest::newRow("video, stopped, a third") << "video.avi" << "stopped" << 1.0 / 3;
        QTest::newRow("video, stopped, the start") << "video.avi" << "at the end" << 0.0;
        QTest::newRow("video, stopped, the end") << "video.avi" << "stopped" << 1.0;
        QTest::newRow("video, paused, between two frames") << "video.avi" << "paused" << 0.61;
        QTest::newRow("video, playing, near the start") << "video.avi" << "playing" << 0.1;
        QTest::newRow("video with sound, paused") << "video-audio.avi" << "paused" << 0.5;
        QTest::newRow("sound, stopped") << "tone.wav" << "stopped" << 0.75;
        QTest::newRow("sound, paused") << "tone.wav" << "paused" << 0.25;
        QTest::newRow("sound, playing") << "tone.wav" << "playing" << 0.05;
        QTest::newRow("MIDI, stopped") << "tune.mid" << "stopped" << 0.5;
    }
    void clickMovesPlayback()
    {
        QFETCH(QString, file);
        QFETCH(QString, mode);
        QFETCH(double, at);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        TGauge* gauge = Form1->Gauge1;
        QVERIFY(open(fixture(file)));
        enter(mode);
        const TMediaPlayer::TMPModes before = mp->Mode();
        const QRect bar = barOf(gauge);
        const int x = bar.left() + qRound(at * bar.width());
        const int target = valueUnder(gauge, x);
        QSignalSpy moved(mp->transport(), &MediaTransport::moved);

        clickGauge(x);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), target);
        if (before == TMediaPlayer::mpPlaying) {
            QTRY_VERIFY(mp->Position() >= target);
            QCOMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        } else {
            QTRY_COMPARE(mp->Position(), target);
            QTRY_COMPARE(gauge->Progress(), target); // on the timer's tick, as always
            QCOMPARE(mp->Mode(), before);
        }
        if (mp->transport()->hasPicture() && before != TMediaPlayer::mpPlaying)
            QTRY_COMPARE(shownFrame(), std::min(target, mp->Length() - 1));
    }

    // With nothing open the gauge has nothing to move, and says nothing.
    void clickWithNothingOpen()
    {
        QSignalSpy moved(Form1->MediaPlayer1->transport(), &MediaTransport::moved);
        clickGauge(barOf(Form1->Gauge1).center().x());
        QCOMPARE(moved.count(), 0);
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpNotReady);
    }

    // A screen reader's increase and decrease move a twentieth of the length from where
    // the gauge stands: 25 frames make a step of 1, 1500 ms one of 75.
    void increaseAndDecrease_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("video, increase") << "video.avi" << QAccessibleActionInterface::increaseAction() << 10 << 11;
        QTest::newRow("video, decrease") << "video.avi" << QAccessibleActionInterface::decreaseAction() << 10 << 9;
        QTest::newRow("video, decrease at the start") << "video.avi" << QAccessibleActionInterface::decreaseAction() << 0 << 0;
        QTest::newRow("sound, increase") << "tone.wav" << QAccessibleActionInterface::increaseAction() << 0 << 75;
        QTest::newRow("sound, decrease") << "tone.wav" << QAccessibleActionInterface::decreaseAction() << 750 << 675;
        QTest::newRow("sound, increase near the end") << "tone.wav" << QAccessibleActionInterface::increaseAction() << 1480 << 1500;
    }
    void increaseAndDecrease()
    {
        QFETCH(QString, file);
        QFETCH(QString, action);
        QFETCH(int, from);
        QFETCH(int, to);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture(file)));
        mp->setPosition(from);
        QTRY_COMPARE(Form1->Gauge1->Progress(), from);

        QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(Form1->Gauge1);
        QVERIFY(gauge && gauge->actionInterface());
        QVERIFY(gauge->actionInterface()->actionNames().contains(action));
        gauge->actionInterface()->doAction(action);
        QTRY_COMPARE(mp->Position(), to);
        QTRY_COMPARE(Form1->Gauge1->Progress(), to);
    }
};

ORVANNE_TEST_MAIN(tst_PlayerSeek)
#include "tst_seek.moc"
