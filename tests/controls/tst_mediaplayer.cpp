// The media-player control over real media: its button bar, its display rectangle and the
// picture it draws. Fixtures come from tests/fixtures/make-fixtures.sh (ORVANNE_FIXTURES).

#include "Fixtures.h"
#include "FrameReader.h"
#include "HoldsStill.h"
#include "TMediaPlayer.h"
#include "TestMain.h"
#include "VideoSurface.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QtTest>

#include <utility>

using Btn = TMediaPlayer::TMPBtnType;
using Btns = TMediaPlayer::TMPBtnTypes;
Q_DECLARE_METATYPE(TRect)

char* toString(const TRect& r)
{
    return QTest::toString(QString("{%1, %2, %3, %4}").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}

using namespace testkit;

namespace {

const QColor background(0, 128, 128);

// A window laid out like the player's: the control at its designed place beside a
// focusable line edit, a client area of a known colour, and itself as the Display.
struct Rig {
    QMainWindow window;
    QWidget* client = new QWidget;
    QLineEdit* edit = new QLineEdit(client);
    TMediaPlayer* player = new TMediaPlayer(client);

    Rig()
    {
        client->setAutoFillBackground(true);
        QPalette pal = client->palette();
        pal.setColor(QPalette::Window, background);
        client->setPalette(pal);
        window.setCentralWidget(client);
        window.resize(371, 300);
        edit->setGeometry(260, 16, 100, 25);
        player->setGeometry(48, 16, 169, 25);
        player->setVisibleButtons(TMediaPlayer::btPlay | TMediaPlayer::btPause | TMediaPlayer::btStop
                                  | TMediaPlayer::btNext | TMediaPlayer::btPrev | TMediaPlayer::btStep);
    }

    void open(const QString& name)
    {
        player->setFileName(fixture(name));
        player->Open();
    }

    // Opens a video and shows it as the player window does: natural size at (12, 100).
    void showVideo(const QString& name)
    {
        open(name);
        player->setDisplay(&window);
        player->setDisplayRect(TRect{12, 100, 0, 0});
    }

    void click(Btn button)
    {
        const QRect r = player->buttonRect(button);
        QVERIFY(r.isValid());
        QTest::mouseClick(player, Qt::LeftButton, {}, r.center());
    }

    QImage grabClient() { return client->grab().toImage(); }

    // The frame the client area shows, the picture at (12, 100) as showVideo puts it.
    int shownFrame() { return frameShownIn(client, QPoint(12, 100), 50); }
};

bool isDark(QRgb c) { return qGray(c) < 64; }

int countColour(const QImage& img, const QRect& r, QColor colour)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == colour;
    return n;
}

} // namespace

class tst_MediaPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void propertiesByName();
    void autoEnabledTable_data();
    void autoEnabledTable();
    void enabledButtons_data();
    void enabledButtons();
    void framesIsTenthOfLength_data();
    void framesIsTenthOfLength();
    void displayRect_data();
    void displayRect();
    void pictureAtNaturalSize_data();
    void pictureAtNaturalSize();
    void keyboardAndMouse();
    void playToEndAndBack();
    void pauseHoldsAndResumes();
    void stepOneFramePerPress();
    void audioLengthAndPlayback_data();
    void audioLengthAndPlayback();
    void failedOpen_data();
    void failedOpen();

private:
    QStringList m_errors; // what reached the error box
};

void tst_MediaPlayer::initTestCase()
{
    QVERIFY2(fixturesPresent(),
             "ORVANNE_FIXTURES must name the folder made by tests/fixtures/make-fixtures.sh");
    // Failures the device reports while media runs would reach the error box.
    TApplication::instance()->OnException = [this](const QString& message) { m_errors.append(message); };
}

void tst_MediaPlayer::cleanup()
{
    const QStringList errors = std::exchange(m_errors, {});
    QCOMPARE(errors, QStringList());
}

// The form loader reaches the control only through these names.
void tst_MediaPlayer::propertiesByName()
{
    Rig rig;
    TMediaPlayer* mp = rig.player;
    const TMediaPlayer fresh(nullptr);
    QCOMPARE(fresh.property("AutoEnable").toBool(), true);
    QCOMPARE(fresh.property("AutoOpen").toBool(), false);
    QCOMPARE(fresh.property("AutoRewind").toBool(), true);
    QCOMPARE(fresh.property("DeviceType").value<TMediaPlayer::TMPDeviceTypes>(), TMediaPlayer::dtAutoSelect);
    QCOMPARE(fresh.property("VisibleButtons").value<Btns>(), TMediaPlayer::allButtons);
    QCOMPARE(fresh.property("Mode").value<TMediaPlayer::TMPModes>(), TMediaPlayer::mpNotReady);
    QCOMPARE(fresh.property("Display").value<QWidget*>(), nullptr);
    QCOMPARE(QString(fresh.metaObject()->classInfo(fresh.metaObject()->indexOfClassInfo("Windowed")).value()), "true");

    const QMetaEnum buttons = QMetaEnum::fromType<Btns>();
    QVERIFY(mp->setProperty("VisibleButtons", QVariant::fromValue(Btns(buttons.keysToValue("btPlay|btStop")))));
    QCOMPARE(mp->VisibleButtons(), TMediaPlayer::btPlay | TMediaPlayer::btStop);
    QCOMPARE(mp->buttonRect(TMediaPlayer::btStop), QRect(84, 0, 85, 25)); // the right half
    QVERIFY(mp->buttonRect(TMediaPlayer::btPause).isNull());

    // A device type other than auto-select is kept; the device still follows the content.
    QVERIFY(mp->setProperty("DeviceType", QVariant::fromValue(TMediaPlayer::dtWaveAudio)));
    // AutoOpen opens as soon as a file is named.
    QVERIFY(mp->setProperty("AutoOpen", true));
    QVERIFY(mp->setProperty("FileName", fixture("video.avi")));
    QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
    QCOMPARE(mp->property("Length").toInt(), 25);
    QVERIFY(mp->setProperty("Position", 10));
    QTRY_COMPARE(mp->property("Position").toInt(), 10);
}

// The rule itself, mode by mode; enabledButtons below proves the control applies it.
void tst_MediaPlayer::autoEnabledTable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<Btns>("expected");

    const Btns moves = TMediaPlayer::btNext | TMediaPlayer::btPrev;
    const Btns frameMoves = TMediaPlayer::btStep | TMediaPlayer::btBack;
    const Btns running = TMediaPlayer::btPause | TMediaPlayer::btStop;

    QTest::newRow("not ready") << int(TMediaPlayer::mpNotReady) << false << Btns();
    QTest::newRow("not ready, picture") << int(TMediaPlayer::mpNotReady) << true << Btns();
    QTest::newRow("stopped") << int(TMediaPlayer::mpStopped) << false << (TMediaPlayer::btPlay | moves);
    QTest::newRow("stopped, picture") << int(TMediaPlayer::mpStopped) << true << (TMediaPlayer::btPlay | moves | frameMoves);
    QTest::newRow("playing") << int(TMediaPlayer::mpPlaying) << false << (running | moves);
    QTest::newRow("playing, picture") << int(TMediaPlayer::mpPlaying) << true << (running | moves | frameMoves);
    QTest::newRow("paused") << int(TMediaPlayer::mpPaused) << false << (TMediaPlayer::btPlay | running | moves);
    QTest::newRow("paused, picture") << int(TMediaPlayer::mpPaused) << true << (TMediaPlayer::btPlay | running | moves | frameMoves);
    // Modes a file never reaches: nothing to play or stop, only moves.
    QTest::newRow("open") << int(TMediaPlayer::mpOpen) << false << moves;
    QTest::newRow("seeking, picture") << int(TMediaPlayer::mpSeeking) << true << (moves | frameMoves);
}

void tst_MediaPlayer::autoEnabledTable()
{
    QFETCH(int, mode);
    QFETCH(bool, picture);
    QFETCH(Btns, expected);
    const Btns enabled = TMediaPlayer::autoEnabledButtons(TMediaPlayer::TMPModes(mode), picture);
    QCOMPARE(enabled, expected);
    // Record and Eject have nothing to act on in a file.
    QVERIFY(!(enabled & (TMediaPlayer::btRecord | TMediaPlayer::btEject)));
}

// Each row: media, how to get to a mode, the buttons AutoEnable must enable.
void tst_MediaPlayer::enabledButtons_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Btns>("expected");

    const Btns moves = TMediaPlayer::btNext | TMediaPlayer::btPrev;
    const Btns frameMoves = TMediaPlayer::btStep | TMediaPlayer::btBack;
    const Btns stopped = TMediaPlayer::btPlay | moves;
    const Btns playing = TMediaPlayer::btPause | TMediaPlayer::btStop | moves;
    const Btns paused = TMediaPlayer::btPlay | TMediaPlayer::btPause | TMediaPlayer::btStop | moves;

    QTest::newRow("no media") << QString() << "" << int(TMediaPlayer::mpNotReady) << Btns();
    QTest::newRow("video stopped") << "video.avi" << "" << int(TMediaPlayer::mpStopped) << (stopped | frameMoves);
    QTest::newRow("video playing") << "video.avi" << "play" << int(TMediaPlayer::mpPlaying) << (playing | frameMoves);
    QTest::newRow("video paused") << "video.avi" << "play pause" << int(TMediaPlayer::mpPaused) << (paused | frameMoves);
    QTest::newRow("video stopped after stop") << "video.avi" << "play stop" << int(TMediaPlayer::mpStopped) << (stopped | frameMoves);
    QTest::newRow("video with sound playing") << "video-audio.avi" << "play" << int(TMediaPlayer::mpPlaying) << (playing | frameMoves);
    QTest::newRow("wave stopped") << "tone.wav" << "" << int(TMediaPlayer::mpStopped) << stopped;
    QTest::newRow("wave playing") << "tone.wav" << "play" << int(TMediaPlayer::mpPlaying) << playing;
    QTest::newRow("wave paused") << "tone.wav" << "play pause" << int(TMediaPlayer::mpPaused) << paused;
    QTest::newRow("midi stopped") << "tune.mid" << "" << int(TMediaPlayer::mpStopped) << stopped;
    QTest::newRow("midi playing") << "tune.mid" << "play" << int(TMediaPlayer::mpPlaying) << playing;
    QTest::newRow("closed after open") << "video.avi" << "close" << int(TMediaPlayer::mpNotReady) << Btns();
}

void tst_MediaPlayer::enabledButtons()
{
    QFETCH(QString, file);
    QFETCH(QString, actions);
    QFETCH(int, mode);
    QFETCH(Btns, expected);

    Rig rig;
    rig.window.show();
    TMediaPlayer* mp = rig.player;
    if (!file.isEmpty())
        rig.open(file);
    for (const QString& action : actions.split(' ', Qt::SkipEmptyParts)) {
        if (action == "play") {
            mp->Play();
            QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        } else if (action == "pause") {
            mp->Pause();
            QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
        } else if (action == "stop") {
            mp->Stop();
        } else if (action == "close") {
            mp->Close();
        }
    }
    QTRY_COMPARE(int(mp->Mode()), mode);
    QCOMPARE(mp->EnabledButtons(), expected);

    // The bar draws what it enables: the play glyph is green only when play is enabled.
    const QRect play = mp->buttonRect(TMediaPlayer::btPlay);
    const int green = countColour(mp->grab().toImage(), play, QColor(0, 128, 0));
    QCOMPARE(green > 0, expected.testFlag(TMediaPlayer::btPlay));
}

void tst_MediaPlayer::framesIsTenthOfLength_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("length");
    QTest::newRow("video: frames") << "video.avi" << 25;
    QTest::newRow("video with sound: frames") << "video-audio.avi" << 25;
    QTest::newRow("wave: milliseconds") << "tone.wav" << 1500;
}

void tst_MediaPlayer::framesIsTenthOfLength()
{
    QFETCH(QString, file);
    QFETCH(int, length);
    Rig rig;
    rig.player->setFrames(7);
    rig.open(file);
    QCOMPARE(rig.player->Length(), length);
    QCOMPARE(rig.player->Frames(), length / 10);
}

void tst_MediaPlayer::displayRect_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TRect>("given");
    QTest::addColumn<TRect>("readBack");
    QTest::addColumn<QRect>("surface"); // empty: no surface shown

    QTest::newRow("video, natural size") << "video.avi" << TRect{12, 100, 0, 0} << TRect{12, 100, 160, 120}
                                         << QRect(12, 100, 160, 120);
    QTest::newRow("video, scaled") << "video.avi" << TRect{10, 20, 90, 80} << TRect{10, 20, 80, 60}
                                   << QRect(10, 20, 80, 60);
    QTest::newRow("video wider than the window") << "wide.avi" << TRect{12, 100, 0, 0}
                                                 << TRect{12, 100, 640, 96} << QRect(12, 100, 640, 96);
    // Without a picture the rectangle handed in is ignored and the one read into is untouched.
    QTest::newRow("wave") << "tone.wav" << TRect{12, 100, 0, 0} << TRect{7, 8, 9, 10} << QRect();
    QTest::newRow("midi") << "tune.mid" << TRect{12, 100, 0, 0} << TRect{7, 8, 9, 10} << QRect();
    QTest::newRow("nothing open") << QString() << TRect{12, 100, 0, 0} << TRect{7, 8, 9, 10} << QRect();
}

void tst_MediaPlayer::displayRect()
{
    QFETCH(QString, file);
    QFETCH(TRect, given);
    QFETCH(TRect, readBack);
    QFETCH(QRect, surface);

    Rig rig;
    rig.window.show();
    if (!file.isEmpty())
        rig.open(file);
    rig.player->setDisplay(&rig.window);
    rig.player->setDisplayRect(given);
    TRect r{7, 8, 9, 10};
    rig.player->readDisplayRect(r);
    QCOMPARE(r, readBack);
    // Reading twice gives the same, as the player window's open command relies on.
    rig.player->readDisplayRect(r);
    QCOMPARE(r, readBack);

    const auto surfaces = rig.client->findChildren<VideoSurface*>();
    QVERIFY(surfaces.size() <= 1);
    const bool shown = !surfaces.isEmpty() && surfaces.first()->isVisible();
    QCOMPARE(shown, surface.isValid());
    if (shown)
        QCOMPARE(surfaces.first()->geometry(), surface);
    QCOMPARE(rig.window.width(), 371); // never widened
}

// The picture is drawn unscaled at the rectangle, cut at the window's edge, and nowhere else.
void tst_MediaPlayer::pictureAtNaturalSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("video") << "video.avi" << QSize(160, 120);
    QTest::newRow("wide video") << "wide.avi" << QSize(640, 96);
}

void tst_MediaPlayer::pictureAtNaturalSize()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);

    Rig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.showVideo(file);
    QTRY_COMPARE(rig.shownFrame(), 0);

    const QImage img = rig.grabClient();
    const QRect picture(QPoint(12, 100), size);
    const int barWidth = size.width() / 7;
    const int row = picture.center().y();
    // Frame 0: the bar fills the picture's first seventh; the rest of the picture is black.
    QVERIFY(qGray(img.pixel(12, row)) > 192);
    QVERIFY(qGray(img.pixel(12 + barWidth - 2, row)) > 192);
    QVERIFY(isDark(img.pixel(12 + barWidth + 2, row)));
    QVERIFY(isDark(img.pixel(std::min(picture.right(), img.width() - 1), picture.bottom())));
    QVERIFY(isDark(img.pixel(std::min(picture.right(), img.width() - 1), picture.top())));
    // Around it, the client area's own colour.
    QCOMPARE(img.pixelColor(11, row), background);
    QCOMPARE(img.pixelColor(12, picture.top() - 1), background);
    QCOMPARE(img.pixelColor(12, picture.bottom() + 1), background);
    if (picture.right() + 1 < img.width())
        QCOMPARE(img.pixelColor(picture.right() + 1, row), background);
    QCOMPARE(rig.window.width(), 371);
}

void tst_MediaPlayer::keyboardAndMouse()
{
    Rig rig;
    rig.window.show();
    rig.window.activateWindow(); // a bare X server has no window manager to do it
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    rig.showVideo("video.avi");
    TMediaPlayer* mp = rig.player;

    // Tab reaches the control; the focus mark starts on play.
    rig.edit->setFocus();
    QTRY_VERIFY(rig.edit->hasFocus());
    QTest::keyClick(rig.edit, Qt::Key_Tab);
    QTRY_VERIFY(mp->hasFocus());
    QCOMPARE(mp->focusedButton(), TMediaPlayer::btPlay);

    // Right three times: next. Space presses it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(mp, Qt::Key_Right);
    QCOMPARE(mp->focusedButton(), TMediaPlayer::btNext);
    QTest::keyClick(mp, Qt::Key_Space);
    QTRY_COMPARE(mp->Position(), mp->Length());

    // Right: prev; Enter presses it.
    QTest::keyClick(mp, Qt::Key_Right);
    QCOMPARE(mp->focusedButton(), TMediaPlayer::btPrev);
    QTest::keyClick(mp, Qt::Key_Return);
    QTRY_COMPARE(mp->Position(), 0);

    // The arrows stop at the ends of the bar.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(mp, Qt::Key_Right);
    QCOMPARE(mp->focusedButton(), TMediaPlayer::btStep);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(mp, Qt::Key_Left);
    QCOMPARE(mp->focusedButton(), TMediaPlayer::btPlay);

    // The mouse presses buttons too; a disabled one does nothing.
    rig.click(TMediaPlayer::btNext);
    QTRY_COMPARE(mp->Position(), mp->Length());
    QVERIFY(!mp->EnabledButtons().testFlag(TMediaPlayer::btStop));
    rig.click(TMediaPlayer::btStop);
    rig.click(TMediaPlayer::btPrev);
    QTRY_COMPARE(mp->Position(), 0);
    rig.click(TMediaPlayer::btPlay);
    QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
    QTRY_VERIFY(mp->Position() >= 2);
    rig.click(TMediaPlayer::btStop);
    QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpStopped);
    // The stop completes on the frame being decoded; then it stays where it was.
    QVERIFY2(holdsStill([mp] { return mp->Position(); }, 300), "the position still moves after the stop");
    QVERIFY(mp->Position() < mp->Length());
}

void tst_MediaPlayer::playToEndAndBack()
{
    Rig rig;
    rig.window.show();
    rig.showVideo("video.avi");
    TMediaPlayer* mp = rig.player;
    QVERIFY(mp->AutoRewind());

    rig.click(TMediaPlayer::btPlay);
    QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
    QTRY_COMPARE_WITH_TIMEOUT(mp->Mode(), TMediaPlayer::mpStopped, 10000);
    QCOMPARE(mp->Position(), mp->Length());
    QTRY_COMPARE(rig.shownFrame(), 24);

    // At the end, play rewinds first: the picture and the position start again.
    rig.click(TMediaPlayer::btPlay);
    QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
    QTRY_VERIFY(mp->Position() < mp->Length() / 2);
    QTRY_VERIFY(rig.shownFrame() < 12);
    QTRY_COMPARE_WITH_TIMEOUT(mp->Position(), mp->Length(), 10000);

    rig.click(TMediaPlayer::btPrev);
    QTRY_COMPARE(mp->Position(), 0);
    QTRY_COMPARE(rig.shownFrame(), 0);
    rig.click(TMediaPlayer::btNext);
    QTRY_COMPARE(mp->Position(), mp->Length());
    QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
}

void tst_MediaPlayer::pauseHoldsAndResumes()
{
    Rig rig;
    rig.window.show();
    rig.showVideo("video.avi");
    TMediaPlayer* mp = rig.player;

    rig.click(TMediaPlayer::btPlay);
    QTRY_VERIFY(mp->Position() >= 3);
    rig.click(TMediaPlayer::btPause);
    QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
    // The pause completes on the frame being decoded; then nothing moves.
    QVERIFY2(holdsStill([mp] { return mp->Position(); }, 400), "the position still moves while paused");
    const int held = mp->Position();
    QVERIFY(held < mp->Length());
    QCOMPARE(mp->Mode(), TMediaPlayer::mpPaused);

    rig.click(TMediaPlayer::btPause);
    QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
    QTRY_VERIFY(mp->Position() > held);
}

void tst_MediaPlayer::stepOneFramePerPress()
{
    Rig rig;
    rig.window.show();
    rig.showVideo("video.avi");
    TMediaPlayer* mp = rig.player;
    mp->setFrames(1);
    QTRY_COMPARE(rig.shownFrame(), 0);

    for (int k = 1; k <= 4; ++k) {
        rig.click(TMediaPlayer::btStep);
        QTRY_COMPARE(mp->Position(), k);
        QTRY_COMPARE(rig.shownFrame(), k);
    }
    // A larger count moves that many frames per press.
    mp->setFrames(3);
    mp->Step();
    QTRY_COMPARE(mp->Position(), 7);
    QTRY_COMPARE(rig.shownFrame(), 7);
    // Back is a seek by the same count.
    mp->Back();
    QTRY_COMPARE(mp->Position(), 4);
    QTRY_COMPARE(rig.shownFrame(), 4);
}

void tst_MediaPlayer::audioLengthAndPlayback_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    QTest::newRow("wave") << "tone.wav" << 1500 << 1500;
    QTest::newRow("midi") << "tune.mid" << 1400 << 3000;
}

void tst_MediaPlayer::audioLengthAndPlayback()
{
    QFETCH(QString, file);
    QFETCH(int, minLength);
    QFETCH(int, maxLength);

    Rig rig;
    rig.window.show();
    rig.open(file);
    TMediaPlayer* mp = rig.player;
    QVERIFY2(mp->Length() >= minLength && mp->Length() <= maxLength,
             qPrintable(QString::number(mp->Length())));

    mp->setFrames(100);
    mp->Step(); // no picture: no effect
    QCOMPARE(mp->Position(), 0);

    rig.click(TMediaPlayer::btPlay);
    QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
    QTRY_VERIFY(mp->Position() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(mp->Position(), mp->Length(), 10000);
}

void tst_MediaPlayer::failedOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("text named .avi") << "notmedia.avi";
    QTest::newRow("empty file") << "empty.wav";
    QTest::newRow("missing file") << "no-such-file.avi";
    QTest::newRow("folder") << ".";
}

void tst_MediaPlayer::failedOpen()
{
    QFETCH(QString, file);
    Rig rig;
    rig.window.show();
    rig.showVideo("video.avi");
    TMediaPlayer* mp = rig.player;
    const auto surface = rig.client->findChild<VideoSurface*>();
    QVERIFY(surface && surface->isVisible());

    mp->setFileName(fixture(file));
    QString message;
    try {
        mp->Open();
    } catch (const EMCIDeviceError& error) {
        message = error.message();
    }
    QVERIFY2(!message.isEmpty(), "Open must raise EMCIDeviceError with a message");
    QCOMPARE(mp->Mode(), TMediaPlayer::mpNotReady);
    QCOMPARE(mp->EnabledButtons(), Btns());
    QVERIFY(!surface->isVisible());
    QCOMPARE(mp->FileName(), fixture(file));

    // The control stays usable.
    rig.open("tone.wav");
    QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
}

ORVANNE_TEST_MAIN(tst_MediaPlayer)
#include "tst_mediaplayer.moc"
