// Start-up and the end of the program, with the windows made exactly as Project_v makes
// them: TApplication::CreateForm for the player window, then for the About window, then
// the message loop. The same program is run again for each way of ending it.

#include "PlayerTest.h"

using namespace player_test;

class tst_PlayerStartup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ErrorBox> m_errors;

    // Runs the application's loop; at its first turn with the player window on screen,
    // calls action. False when the loop had to be ended by the test's own safety net.
    static bool runLoop(const std::function<void()>& action)
    {
        bool forced = false;
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&forced] {
            forced = true;
            QApplication::closeAllWindows();
            TApplication::instance()->Terminate();
        });
        safety.start(30000);
        when([] { return Form1->windowHandle() && Form1->windowHandle()->isExposed(); }, action);
        TApplication::instance()->Run();
        return !forced;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh");
        m_errors = std::make_unique<ErrorBox>();
        TApplication& Application = *TApplication::instance();
        Application.CreateForm(Form1);
        Application.CreateForm(Form2);
    }

    void cleanup()
    {
        QCOMPARE(m_errors->take(), QStringList());
    }

    // Only the player window shows, where it was designed; the About window exists, hidden.
    // Its close button then ends the loop at once, asking nothing.
    void startUp()
    {
        QVERIFY(Form1);
        QVERIFY(Form2);
        QCOMPARE(TApplication::instance()->MainForm(), Form1);
        QVERIFY(!Form1->isVisible());

        QList<QWidget*> visible;
        QPoint place;
        bool form2Hidden = false;
        bool modalAfterClose = true;
        const bool returned = runLoop([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    visible.append(w);
            place = Form1->pos();
            form2Hidden = !Form2->isVisible() && !Form2->isModal();
            QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);
            modalAfterClose = QApplication::activeModalWidget() != nullptr;
        });
        QVERIFY2(returned, "the loop went on after the close button");
        QCOMPARE(visible, QList<QWidget*>{Form1});
        QCOMPARE(place, QPoint(242, 108));
        QVERIFY(form2Hidden);
        QVERIFY(!modalAfterClose);
        QVERIFY(!Form1->isVisible());
        QCOMPARE(Form1->Caption(), QStringLiteral("Orvanne Multimedia Player"));
    }

    // The close button, the close box, Ctrl+Q and Ctrl+W end the loop, also while media plays.
    void closingEndsTheLoop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("playing"); // the file playing as the window closes, if any
        QTest::newRow("close button") << "button" << QString();
        QTest::newRow("close button while a video plays") << "button" << "video.avi";
        QTest::newRow("close box") << "box" << QString();
        QTest::newRow("close box while a wave plays") << "box" << "tone.wav";
        QTest::newRow("Ctrl+Q") << "Ctrl+Q" << QString();
        QTest::newRow("Ctrl+Q while a video plays") << "Ctrl+Q" << "video.avi";
        QTest::newRow("Ctrl+W while a wave plays") << "Ctrl+W" << "tone.wav";
    }

    void closingEndsTheLoop()
    {
        QFETCH(QString, how);
        QFETCH(QString, playing);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        if (!playing.isEmpty()) {
            Form1->show();
            QVERIFY(QTest::qWaitForWindowActive(Form1));
            QVERIFY(open(fixture(playing)));
            clickBar(TMediaPlayer::btPlay);
            QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        }

        TMediaPlayer::TMPModes modeAtClose = TMediaPlayer::mpNotReady;
        const bool returned = runLoop([&] {
            modeAtClose = mp->Mode();
            QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : Form1;
            if (how == "box")
                Form1->windowHandle()->close(); // as the window system's close box does
            else if (how == "button")
                QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);
            else
                QTest::keyClick(focused, how == "Ctrl+Q" ? Qt::Key_Q : Qt::Key_W, Qt::ControlModifier);
        });
        QVERIFY2(returned, "the loop went on after closing the player window");
        QVERIFY(!Form1->isVisible());
        QCOMPARE(modeAtClose == TMediaPlayer::mpPlaying, !playing.isEmpty());
        // The program would now destroy the control, which closes the media; this one
        // runs again in the next row.
        mp->Close();
    }
};

ORVANNE_TEST_MAIN(tst_PlayerStartup)
#include "tst_startup.moc"
