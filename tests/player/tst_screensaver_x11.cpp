// The X server's own screen saver, where no desktop service answers: the player window on
// a virtual X server (xvfb-run) with an empty private bus (dbus-run-session). The saver's
// time is cut to a second; the server reports the time since the last input and whether
// its saver is on, and a suspended saver stays off past its time. Xvfb's report says
// nothing of the suspension itself: its state stays "off" while the time runs out.
//
// No window manager runs, so no window is made active: files are opened as the command
// line's file is, through the open command's steps after the dialog.

#include "PlayerTest.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <memory>

using namespace player_test;

namespace {

constexpr int kSaverSeconds = 1;

struct SaverInfo {
    bool on = false;
    quint32 idleMs = 0;
};

} // namespace

// A client of the test's own on the player's display.
class XServer {
public:
    XServer()
        : m_x(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_x))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        xcb_set_screen_saver(m_x, kSaverSeconds, 0, XCB_BLANKING_DEFAULT, XCB_EXPOSURES_DEFAULT);
        xcb_flush(m_x);
    }
    ~XServer()
    {
        xcb_set_screen_saver(m_x, -1, -1, XCB_BLANKING_DEFAULT, XCB_EXPOSURES_DEFAULT); // the server's defaults
        xcb_disconnect(m_x);
    }

    bool connected() const { return m_root != 0; }

    // As an input would: the saver goes off and its time starts again.
    void input()
    {
        xcb_force_screen_saver(m_x, XCB_SCREEN_SAVER_RESET);
        xcb_flush(m_x);
    }

    SaverInfo saver()
    {
        std::unique_ptr<xcb_screensaver_query_info_reply_t, decltype(&free)> reply(
            xcb_screensaver_query_info_reply(m_x, xcb_screensaver_query_info(m_x, m_root), nullptr), &free);
        if (!reply)
            return {};
        return {reply->state == XCB_SCREENSAVER_STATE_ON, reply->ms_since_user_input};
    }

private:
    xcb_connection_t* m_x;
    xcb_window_t m_root = 0;
};

class tst_PlayerScreenSaverX11 : public ProgramTest {
    Q_OBJECT

    std::unique_ptr<XServer> x;

private slots:
    void initTestCase()
    {
        ProgramTest::initTestCase();
        QCOMPARE(QGuiApplication::platformName(), "xcb");
        x = std::make_unique<XServer>();
        QVERIFY2(x->connected(), "this test runs on an X server: xvfb-run dbus-run-session -- tst_player_screensaver_x11");
    }

    void cleanupTestCase() { x.reset(); }

    void init()
    {
        program = std::make_unique<Program>();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void openFile(const QString& name)
    {
        Form1->OpenMediaFile(fixture(name));
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped);
    }

    // Playing a picture, the saver stays off well past its time: the server's own timer
    // would have put it on half its time before.
    void heldOffWhilePlaying()
    {
        openFile("video.avi");
        x->input();
        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpPlaying);
        QTRY_VERIFY(x->saver().idleMs >= kSaverSeconds * 1500);
        QVERIFY(!x->saver().on);
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpPlaying);
    }

    // Let go, the saver comes on in its time.
    void comesOnAfter_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<TMediaPlayer::TMPBtnType>>("presses");
        QTest::addColumn<bool>("toTheEnd");
        using B = QList<TMediaPlayer::TMPBtnType>;
        QTest::newRow("video: opened") << "video.avi" << B{} << false;
        QTest::newRow("video: play, pause") << "video.avi" << B{TMediaPlayer::btPlay, TMediaPlayer::btPause} << false;
        QTest::newRow("video: play, stop") << "video.avi" << B{TMediaPlayer::btPlay, TMediaPlayer::btStop} << false;
        QTest::newRow("video: played to the end") << "video.avi" << B{TMediaPlayer::btPlay} << true;
    }
    void comesOnAfter()
    {
        QFETCH(QString, file);
        QFETCH(QList<TMediaPlayer::TMPBtnType>, presses);
        QFETCH(bool, toTheEnd);
        openFile(file);
        for (TMediaPlayer::TMPBtnType button : presses) {
            const TMediaPlayer::TMPModes before = Form1->MediaPlayer1->Mode();
            clickBar(button);
            QTRY_VERIFY(Form1->MediaPlayer1->Mode() != before);
        }
        if (toTheEnd)
            QTRY_COMPARE_WITH_TIMEOUT(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped, 15000);
        x->input();
        QTRY_VERIFY_WITH_TIMEOUT(x->saver().on, 10000);
    }
};

ORVANNE_TEST_MAIN(tst_PlayerScreenSaverX11)
#include "tst_screensaver_x11.moc"
