// The picture alone on the screen: F11 or a double-click on it, and back with F11, Escape or
// a double-click to the designed window as it was; nothing for media without a picture; the
// transport, the window's keys, another open and a close while it is shown.

#include "FullScreenView.h"
#include "MediaTransport.h"
#include "PlayerTest.h"

using namespace player_test;

namespace {

FullScreenView* view()
{
    return Form1->MediaPlayer1->fullScreenView();
}

bool fullScreenShown()
{
    return view() && view()->isVisible();
}

QWidget* keyboardOwner()
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// A person's way in: F11 to the window, or a double-click on its picture.
void enterBy(const QString& how)
{
    if (how == "F11") {
        QTest::keyClick(keyboardOwner(), Qt::Key_F11);
        return;
    }
    VideoSurface* surface = shownSurface();
    QVERIFY(surface);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, surface->rect().center());
}

// And out: F11 or Escape to the full-screen picture, or a double-click on it.
void leaveBy(const QString& how)
{
    if (how == "double-click")
        QTest::mouseDClick(view(), Qt::LeftButton, {}, view()->rect().center());
    else
        QTest::keyClick(keyboardOwner(), how == "F11" ? Qt::Key_F11 : Qt::Key_Escape);
}

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What full screen must leave as it was, one line each: the window's place and size, whether
// it shows and has the keyboard, which widget has the focus, the bar's focus mark, and what
// the open command may change (caption, frame, gauge, mode, ...).
QStringList placeAndKeyboard()
{
    QStringList lines{
        "geometry " + text(Form1->geometry()),
        "frame " + text(Form1->frameGeometry()),
        QStringLiteral("visible %1").arg(Form1->isVisible()),
        QStringLiteral("active %1").arg(Form1->isActiveWindow()),
        "focus " + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("none")),
        QStringLiteral("focus mark %1")
            .arg(QMetaEnum::fromType<TMediaPlayer::TMPBtnType>().valueToKey(Form1->MediaPlayer1->focusedButton())),
    };
    return lines + windowState();
}

// A grab of the full-screen view against the frame it shows. Every fixture video shows a
// white bar over every row of a black picture, so the bright rows are the picture's rows;
// its columns are found from the bar: the picture, cut from where it should be and shrunk
// back to the frame's size, shows the frame's bar where the frame has it.
void checkFitted(const QImage& grab, const QImage& frame, QSize screen)
{
    QCOMPARE(grab.size(), screen);
    const double scale = std::min(double(screen.width()) / frame.width(), double(screen.height()) / frame.height());
    const QSize fitted(qRound(frame.width() * scale), qRound(frame.height() * scale));
    const QRect expected(QPoint((screen.width() - fitted.width()) / 2, (screen.height() - fitted.height()) / 2), fitted);

    int top = -1;
    int bottom = -1;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            const QRgb pixel = grab.pixel(x, y);
            if (!expected.adjusted(-1, -1, 1, 1).contains(x, y) && qRed(pixel) + qGreen(pixel) + qBlue(pixel) != 0)
                QFAIL(qPrintable(QStringLiteral("not black at %1,%2 outside the picture %3").arg(x).arg(y).arg(text(expected))));
            if (qGray(pixel) > 128) {
                bottom = y;
                if (top < 0)
                    top = y;
            }
        }
    }
    QVERIFY2(std::abs(top - expected.top()) <= 1 && std::abs(bottom - expected.bottom()) <= 1,
             qPrintable(QStringLiteral("picture rows %1..%2, expected %3").arg(top).arg(bottom).arg(text(expected))));
    const QImage back = grab.copy(expected).scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(frameIndex(back), frameIndex(frame));
}

} // namespace

class tst_PlayerFullScreen : public ProgramTest {
    Q_OBJECT

private slots:

    // A playing video, full screen: a window of its own over the whole screen, with the
    // keyboard, showing the picture as large as fits with its aspect kept, on black.
    void pictureFillsTheScreen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");
        QTest::newRow("4:3 by F11") << "video.avi" << "F11";
        QTest::newRow("wide by double-click") << "wide.avi" << "double-click";
        QTest::newRow("tall by F11") << "tall.avi" << "F11";
    }
    void pictureFillsTheScreen()
    {
        QFETCH(QString, file);
        QFETCH(QString, how);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture(file)));
        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);

        enterBy(how);
        QTRY_VERIFY(fullScreenShown());
        QTRY_VERIFY(view()->isActiveWindow());
        QVERIFY(view()->isWindow());
        QVERIFY(view()->windowState().testFlag(Qt::WindowFullScreen));
        const QRect screen = Form1->screen()->geometry();
        QCOMPARE(view()->geometry(), screen);
        QVERIFY(Form1->isVisible());

        // Read once the picture has stopped moving, at the end of the clip.
        QTRY_COMPARE_WITH_TIMEOUT(mp->Mode(), TMediaPlayer::mpStopped, 15000);
        QVERIFY(holdsStill([] { return frameIndex(view()->frame()); }, 300));
        const QImage grab = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        saveShot(grab, "fullscreen-" + file);
        checkFitted(grab, view()->frame(), screen.size());
        leaveBy("Escape");
        QTRY_VERIFY(!fullScreenShown());
    }

    // Back from full screen, the window is where it was, as large, with the keyboard, the
    // focus on the bar and its mark where it was, in the same mode, showing the same frame.
    void returnsAsItWas_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("paused");
        QTest::newRow("F11, Escape, stopped") << "F11" << "Escape" << false;
        QTest::newRow("F11, F11, paused") << "F11" << "F11" << true;
        QTest::newRow("double-click, double-click, paused") << "double-click" << "double-click" << true;
        QTest::newRow("double-click, F11, stopped") << "double-click" << "F11" << false;
    }
    void returnsAsItWas()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(bool, paused);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture("video.avi")));
        QTRY_COMPARE(shownFrame(), 1); // the open's step
        if (paused) {
            clickBar(TMediaPlayer::btPlay);
            QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
            clickBar(TMediaPlayer::btPause);
            QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
            QVERIFY(holdsStill([] { return shownFrame(); }, 300));
        }
        QTRY_COMPARE(Form1->Gauge1->Progress(), mp->Position());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));
        QTest::keyClick(mp, Qt::Key_Right);
        QTest::keyClick(mp, Qt::Key_Right);
        const QStringList before = placeAndKeyboard();
        const int frame = shownFrame();
        QVERIFY(frame >= 1);

        enterBy(in);
        QTRY_VERIFY(fullScreenShown());
        QTRY_VERIFY(view()->isActiveWindow());
        QCOMPARE(mp->Mode(), paused ? TMediaPlayer::mpPaused : TMediaPlayer::mpStopped);
        QCOMPARE(frameIndex(view()->frame()), frame);

        leaveBy(out);
        QTRY_VERIFY(!fullScreenShown());
        QTRY_VERIFY(Form1->isActiveWindow());
        QCOMPARE(placeAndKeyboard(), before);
        QCOMPARE(shownFrame(), frame);
        QVERIFY(mp->hasFocus());
    }

    // Without a picture there is nothing to show full screen: F11 and a double-click where
    // a picture would be change nothing.
    void nothingWithoutPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("nothing open") << "";
        QTest::newRow("wave") << "tone.wav";
        QTest::newRow("MIDI") << "tune.mid";
    }
    void nothingWithoutPicture()
    {
        QFETCH(QString, file);
        if (!file.isEmpty())
            QVERIFY(open(fixture(file)));
        QVERIFY(!shownSurface());
        const QStringList before = placeAndKeyboard();
        QTest::keyClick(keyboardOwner(), Qt::Key_F11);
        QTest::mouseDClick(Form1->clientArea(), Qt::LeftButton, {}, Form1->Bevel1->geometry().center());
        QTest::keyClick(keyboardOwner(), Qt::Key_F11);
        QVERIFY(!view());
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
        QCOMPARE(placeAndKeyboard(), before);
    }

    // The transport goes on under the full-screen picture: frames reach it while playing,
    // Pause holds it and resumes it. The window has no key of its own for Pause (the bar's
    // Space presses the marked button, and only while the bar has the focus), so it is
    // pressed as the media keys and the desktop's panels press it, through the transport.
    void transportGoesOn()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture("video.avi")));
        QTRY_COMPARE(shownFrame(), 1); // the open's step
        enterBy("F11");
        QTRY_VERIFY(fullScreenShown());
        QCOMPARE(frameIndex(view()->frame()), 1);

        mp->transport()->press(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QTRY_VERIFY(frameIndex(view()->frame()) >= 3);
        mp->transport()->press(TMediaPlayer::btPause);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
        QVERIFY(holdsStill([] { return frameIndex(view()->frame()); }, 400));
        const int held = frameIndex(view()->frame());
        QVERIFY(held < 24);
        QCOMPARE(mp->Position(), held);

        mp->transport()->press(TMediaPlayer::btPause);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QTRY_COMPARE_WITH_TIMEOUT(frameIndex(view()->frame()), 24, 15000);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        QVERIFY(fullScreenShown());

        leaveBy("Escape");
        QTRY_VERIFY(!fullScreenShown());
        QCOMPARE(shownFrame(), 24);
        QTRY_COMPARE(Form1->Gauge1->PercentDone(), 100);
    }

    // Another file opened while the picture fills the screen, by Ctrl+O (its dialog over
    // the window) or from outside (a drop, the command line, the session bus): the window
    // comes back first and fits the new file as it always does.
    void openFromFullScreen_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Ctrl+O") << true;
        QTest::newRow("from outside") << false;
    }
    void openFromFullScreen()
    {
        QFETCH(bool, byKey);
        QVERIFY(open(fixture("video.avi")));
        enterBy("F11");
        QTRY_VERIFY(view() && view()->isActiveWindow());

        if (byKey) {
            bool fullScreenUnderDialog = true;
            const DialogVisit visit = openThroughDialog(
                fixture("wide.avi"), [&](QFileDialog*) { fullScreenUnderDialog = fullScreenShown(); }, {}, OpenBy::Key);
            QVERIFY(visit.shown);
            QVERIFY2(!fullScreenUnderDialog, "the dialog came up under the full-screen picture");
        } else {
            Form1->OpenMediaFileLater(fixture("wide.avi"));
        }
        QTRY_COMPARE(Form1->Caption(), QString("Multimedia Player - wide.avi"));
        QVERIFY(!fullScreenShown());
        QTRY_VERIFY(Form1->isActiveWindow());
        QVERIFY(shownSurface());
        QCOMPARE(shownSurface()->size(), QSize(640, 96));
        QCOMPARE(Form1->Bevel1->geometry(), QRect(8, 96, 648, 104));
    }

    // Ctrl+Q and Ctrl+W close the player from full screen as from the window.
    void closeFromFullScreen_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W);
    }
    void closeFromFullScreen()
    {
        QFETCH(int, key);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture("video.avi")));
        clickBar(TMediaPlayer::btPlay);
        enterBy("F11");
        QTRY_VERIFY(view() && view()->isActiveWindow());
        QSignalSpy closed(Form1, &TForm::closed);

        QTest::keyClick(view(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!Form1->isVisible());
        QVERIFY(!fullScreenShown());
        mp->Close(); // as the program's end does
    }
};

ORVANNE_TEST_MAIN(tst_PlayerFullScreen)
#include "tst_fullscreen.moc"
