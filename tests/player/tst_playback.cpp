// Playing what the open command opened, with the bar's buttons, and the gauge that follows
// it every tick of Timer1: while playing, paused, at the end, back at the start, during the
// modal loops of the About window and the file dialog, and after a failed open.

#include "PlayerTest.h"

using namespace player_test;

namespace {

bool hasBlue(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == QColor(Qt::blue))
                return true;
    return false;
}

QList<int> values(const QSignalSpy& spy)
{
    QList<int> result;
    for (const auto& args : spy)
        result.append(args.value(0).toInt());
    return result;
}

} // namespace

class tst_PlayerPlayback : public ProgramTest {
    Q_OBJECT

private slots:

    // After the open, each press of the step button moves exactly one frame, and the
    // picture shows it.
    void stepOneFramePerPress_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("video") << "video.avi";
        QTest::newRow("video with sound") << "video-audio.avi";
    }
    void stepOneFramePerPress()
    {
        QFETCH(QString, file);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture(file)));
        QCOMPARE(mp->Length(), 25);
        QTRY_COMPARE(mp->Position(), 1);
        QTRY_COMPARE(shownFrame(), 1);
        for (int frame = 2; frame <= 5; ++frame) {
            clickBar(TMediaPlayer::btStep);
            QTRY_COMPARE(mp->Position(), frame);
            QTRY_COMPARE(shownFrame(), frame);
        }
    }

    // Play to the end, back to the start, to the end, pause and resume, and play again
    // from the start once at the end.
    void transport()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        TGauge* gauge = Form1->Gauge1;
        QVERIFY(open(fixture("video.avi")));
        QVERIFY(mp->AutoRewind());

        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QTRY_COMPARE_WITH_TIMEOUT(mp->Mode(), TMediaPlayer::mpStopped, 15000);
        QCOMPARE(mp->Position(), mp->Length());
        QTRY_COMPARE(gauge->PercentDone(), 100);
        QTRY_COMPARE(shownFrame(), 24);

        clickBar(TMediaPlayer::btPrev);
        QTRY_COMPARE(mp->Position(), 0);
        QTRY_COMPARE(gauge->PercentDone(), 0);
        QTRY_COMPARE(shownFrame(), 0);

        clickBar(TMediaPlayer::btNext);
        QTRY_COMPARE(mp->Position(), mp->Length());
        QTRY_COMPARE(gauge->PercentDone(), 100);
        QTRY_COMPARE(shownFrame(), 24);
        QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);

        // At the end, play starts again from the start.
        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QTRY_VERIFY(mp->Position() < mp->Length() / 2);
        QTRY_VERIFY(gauge->PercentDone() < 50);
        QTRY_VERIFY(mp->Position() >= 3);

        clickBar(TMediaPlayer::btPause);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
        // The pause lands on the frame being decoded; then nothing moves.
        QVERIFY2(holdsStill([mp] { return mp->Position(); }, 400), "the position still moves while paused");
        const int held = mp->Position();
        QVERIFY(held < mp->Length());

        clickBar(TMediaPlayer::btPause);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QTRY_VERIFY(mp->Position() > held);
        QTRY_COMPARE_WITH_TIMEOUT(mp->Position(), mp->Length(), 15000);
        QTRY_COMPARE(gauge->PercentDone(), 100);
    }

    // Media without a picture report a length in milliseconds and advance while playing.
    void audio_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("wave") << "tone.wav" << 1500 << 1500;
        QTest::newRow("midi") << "tune.mid" << 1400 << 3000;
    }
    void audio()
    {
        QFETCH(QString, file);
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture(file)));
        QVERIFY2(mp->Length() >= minLength && mp->Length() <= maxLength, qPrintable(QString::number(mp->Length())));
        QCOMPARE(Form1->Gauge1->MaxValue(), mp->Length());
        QCOMPARE(mp->Position(), 0); // the open's step moves no audio

        clickBar(TMediaPlayer::btPlay);
        QTRY_VERIFY(mp->Position() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(mp->Position(), mp->Length(), 15000);
        QTRY_COMPARE(Form1->Gauge1->PercentDone(), 100);
    }

    // The gauge rises while playing, holds while paused (ticks go on, nothing is redrawn),
    // reaches 100 % at the end and shows 0 % after Prev.
    void gaugeFollows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("wave") << "tone.wav";
        QTest::newRow("video") << "video.avi";
    }
    void gaugeFollows()
    {
        QFETCH(QString, file);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        TGauge* gauge = Form1->Gauge1;
        QVERIFY(open(fixture(file)));
        QTRY_VERIFY(gauge->PercentDone() < 10);
        QSignalSpy percent(gauge, &TGauge::percentChanged);
        QSignalSpy ticks(Form1->Timer1, &TTimer::OnTimer);

        clickBar(TMediaPlayer::btPlay);
        QTRY_VERIFY(gauge->PercentDone() >= 20);
        clickBar(TMediaPlayer::btPause);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
        const auto ticksAtPause = ticks.size();
        QTRY_VERIFY(ticks.size() >= ticksAtPause + 3); // the pause has landed and been read
        const int held = gauge->PercentDone();
        QVERIFY2(held > 0 && held < 100, qPrintable(QString::number(held)));
        QVERIFY(hasBlue(gauge->grab().toImage()));
        const int redraws = gauge->redrawCount();
        const auto ticksBefore = ticks.size();
        QTRY_VERIFY(ticks.size() >= ticksBefore + 4);
        QCOMPARE(gauge->PercentDone(), held);
        QCOMPARE(gauge->redrawCount(), redraws);

        clickBar(TMediaPlayer::btPause);
        QTRY_COMPARE_WITH_TIMEOUT(gauge->PercentDone(), 100, 15000);
        QCOMPARE(gauge->Progress(), gauge->MaxValue());
        const QList<int> seen = values(percent);
        QVERIFY2(std::is_sorted(seen.begin(), seen.end()), qPrintable(QDebug::toString(seen)));
        QVERIFY2(seen.size() >= 3, qPrintable(QDebug::toString(seen))); // rose in steps, not at once

        clickBar(TMediaPlayer::btPrev);
        QTRY_COMPARE(gauge->PercentDone(), 0);
        QVERIFY(!hasBlue(gauge->grab().toImage()));
    }

    // A new open sets the range and the value 0 before the next tick.
    void newOpenResetsGauge_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("wave after video") << "video.avi" << "tone.wav";
        QTest::newRow("video after wave") << "tone.wav" << "video.avi";
    }
    void newOpenResetsGauge()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TGauge* gauge = Form1->Gauge1;
        QVERIFY(open(fixture(first)));
        clickBar(TMediaPlayer::btNext);
        QTRY_COMPARE(gauge->PercentDone(), 100);

        QSignalSpy percent(gauge, &TGauge::percentChanged);
        int progress = -1;
        int percentDone = -1;
        int maxValue = -1;
        QList<int> redraws;
        QVERIFY(open(fixture(second), [&] {
            progress = gauge->Progress();
            percentDone = gauge->PercentDone();
            maxValue = gauge->MaxValue();
            redraws = values(percent);
        }));
        QCOMPARE(progress, 0);
        QCOMPARE(percentDone, 0);
        QCOMPARE(maxValue, Form1->MediaPlayer1->Length());
        // The new range may redraw the old value once; the last redraw of the open is 0 %.
        QVERIFY(!redraws.isEmpty());
        QCOMPARE(redraws.last(), 0);
    }

    // Ticks go on while a modal loop runs: media keep playing and the gauge keeps moving.
    void ticksDuringModalLoops_data()
    {
        QTest::addColumn<bool>("about");
        QTest::newRow("About window") << true;
        QTest::newRow("file dialog") << false;
    }
    void ticksDuringModalLoops()
    {
        QFETCH(bool, about);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        TGauge* gauge = Form1->Gauge1;
        QVERIFY(open(fixture("video.avi")));
        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QSignalSpy ticks(Form1->Timer1, &TTimer::OnTimer);

        bool modal = false;
        int percentAtStart = -1;
        bool moved = false;
        qsizetype ticksWhileShown = 0;
        auto whileShown = [&](QWidget* window) {
            modal = QApplication::activeModalWidget() == window;
            percentAtStart = gauge->PercentDone();
            const auto before = ticks.size();
            moved = waitFor([&] { return gauge->PercentDone() > percentAtStart + 10; });
            ticksWhileShown = ticks.size() - before;
        };
        if (about) {
            QVERIFY(aboutCommand([&] {
                whileShown(Form2);
                QTest::mouseClick(Form2->Button1, Qt::LeftButton);
            }));
        } else {
            const DialogVisit visit = openThroughDialog(QString(), [&](QFileDialog* dialog) { whileShown(dialog); });
            QVERIFY(visit.shown);
        }
        QVERIFY(modal);
        QVERIFY2(moved, qPrintable(QStringLiteral("from %1 % to %2 %").arg(percentAtStart).arg(gauge->PercentDone())));
        QVERIFY(ticksWhileShown >= 2);
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - video.avi"));
    }

    // Media of length 0 keep the gauge at 0 %, playing or not.
    void lengthZero()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        TGauge* gauge = Form1->Gauge1;
        QVERIFY(open(fixture("silent.mid")));
        QCOMPARE(program->errors.take(), QStringList());
        QCOMPARE(mp->Length(), 0);
        QCOMPARE(gauge->MaxValue(), 0);
        QCOMPARE(gauge->PercentDone(), 0);
        QSignalSpy ticks(Form1->Timer1, &TTimer::OnTimer);
        QVERIFY(mp->EnabledButtons().testFlag(TMediaPlayer::btPlay));
        clickBar(TMediaPlayer::btPlay);
        QTRY_VERIFY(ticks.size() >= 5);
        QCOMPARE(gauge->PercentDone(), 0);
        QCOMPARE(gauge->Progress(), 0);
        QVERIFY(!hasBlue(gauge->grab().toImage()));
        mp->Close();
    }

    // After a failed open that followed a good one the timer still runs: its ticks raise
    // nothing, and the gauge shows 0 % (no media: position 0) in the old range.
    void ticksAfterFailedOpen()
    {
        TGauge* gauge = Form1->Gauge1;
        QVERIFY(open(fixture("video.avi")));
        clickBar(TMediaPlayer::btNext);
        QTRY_COMPARE(gauge->PercentDone(), 100);

        QVERIFY(open(fixture("notmedia.avi")));
        QCOMPARE(program->errors.take().size(), 1);
        QVERIFY(Form1->Timer1->Enabled());
        QSignalSpy ticks(Form1->Timer1, &TTimer::OnTimer);
        QTRY_VERIFY(ticks.size() >= 5);
        QCOMPARE(program->errors.take(), QStringList());
        QCOMPARE(gauge->MaxValue(), 25);
        QCOMPARE(gauge->Progress(), 0);
        QCOMPARE(gauge->PercentDone(), 0);
    }
};

ORVANNE_TEST_MAIN(tst_PlayerPlayback)
#include "tst_playback.moc"
