// The player window as its form data makes it, read back from the live widgets, and how
// it takes the keyboard and the mouse before and after a file is open.

#include "FormRows.h"
#include "FormValue.h"
#include "PlayerTest.h"

using namespace player_test;

namespace {

bool hasColour(const QImage& img, QColor colour)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

class tst_PlayerWindow : public ProgramTest {
    Q_OBJECT

private slots:

    // The form data's rows (the form loader's test reads the same) and the program's class.
    void formData_data()
    {
        addFormColumns();
        addFormRows(playerFormRows());
        addFormRows({{"Form1", "class", "TForm1"}});
    }

    void formData()
    {
        QFETCH(QString, component);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        const QVariant actual = formValue(formPart(Form1, component), property);
        QCOMPARE(actual, expected);
    }

    // The references the class declares are the form data's components, in its order.
    void componentsInOrder()
    {
        QStringList names;
        for (QObject* c : Form1->Components())
            names.append(c->objectName());
        QCOMPARE(names, (QStringList{"Gauge1", "SpeedButton1", "SpeedButton2", "Bevel1", "Image1",
                                     "MediaPlayer1", "OpenDialog1", "Timer1", "MainMenu1", "About1"}));
        const QList<QObject*> references{Form1->Gauge1, Form1->SpeedButton1, Form1->SpeedButton2,
                                         Form1->Bevel1, Form1->Image1, Form1->MediaPlayer1,
                                         Form1->OpenDialog1, Form1->Timer1, Form1->MainMenu1, Form1->About1};
        for (QObject* r : references)
            QCOMPARE(Form1->findComponent(r->objectName()), r);
        // Graphic components painted in form-data order; the windowed control above them.
        const auto stack = Form1->clientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(stack.last(), static_cast<QWidget*>(Form1->MediaPlayer1));
        QVERIFY(stack.indexOf(Form1->Gauge1) < stack.indexOf(Form1->Bevel1));
        QVERIFY(stack.indexOf(Form1->Bevel1) < stack.indexOf(Form1->Image1));
    }

    // Sizeable, with the close and minimize boxes but no maximize box.
    void border()
    {
        const Qt::WindowFlags flags = Form1->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(Form1->minimumSize() != Form1->maximumSize());
    }

    // One command right on the menu bar, shown as "About..." with A as its access key.
    void menuBar()
    {
        QMenuBar* bar = Form1->menuBar();
        QVERIFY(bar->isVisible());
        const auto actions = bar->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first(), Form1->About1->action());
        QCOMPARE(actions.first()->text(), QStringLiteral("&About..."));
        QVERIFY(!actions.first()->menu());
        QVERIFY(Form1->About1->Items().isEmpty());
        QCOMPARE(Form1->MainMenu1->Items(), QList<TMenuItem*>{Form1->About1});
        QVERIFY(bar->actionGeometry(actions.first()).isValid());
    }

    // Before any file: the designed caption, 0 %, the bar's buttons drawn disabled, the
    // frame at its designed size, no picture, the timer off.
    void beforeAnyFile()
    {
        QCOMPARE(Form1->Caption(), QStringLiteral("Orvanne Multimedia Player"));
        QCOMPARE(Form1->Gauge1->PercentDone(), 0);
        QVERIFY(!hasColour(Form1->Gauge1->grab().toImage(), Qt::blue)); // no bar filled
        QCOMPARE(Form1->MediaPlayer1->EnabledButtons(), TMediaPlayer::TMPBtnTypes());
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpNotReady);
        QVERIFY(!hasColour(Form1->MediaPlayer1->grab().toImage(), QColor(0, 128, 0))); // play not green
        QCOMPARE(Form1->Bevel1->geometry(), QRect(8, 96, 9, 9));
        QVERIFY(!shownSurface());
        QVERIFY(!Form1->Timer1->Enabled());
        // A press on the disabled bar does nothing and raises nothing.
        clickBar(TMediaPlayer::btPlay);
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpNotReady);
    }

    // Tab reaches only the media-player control; the speed buttons never take the focus,
    // not even when clicked; the bar answers the keyboard.
    void keyboardFocus()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));
        QCOMPARE(Form1->SpeedButton1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(Form1->SpeedButton2->focusPolicy(), Qt::NoFocus);

        // A click on the open button leaves the focus where it was.
        QVERIFY(open(fixture("video.avi")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));
        QVERIFY(!Form1->SpeedButton1->hasFocus());

        // The focus mark starts on play; Right three times reaches next; Space presses it.
        QCOMPARE(mp->focusedButton(), TMediaPlayer::btPlay);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(mp, Qt::Key_Right);
        QTest::keyClick(mp, Qt::Key_Space);
        QTRY_COMPARE(mp->Position(), mp->Length());
        QTRY_COMPARE(Form1->Gauge1->PercentDone(), 100);
    }

    // Alt+A and a click on the menu bar both run the About command.
    void aboutKeyAndMenu_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Alt+A") << true;
        QTest::newRow("click on the menu bar") << false;
    }

    void aboutKeyAndMenu()
    {
        QFETCH(bool, byKey);
        bool shownModal = false;
        QVERIFY2(aboutCommand([&] {
            shownModal = Form2->isModal() && QApplication::activeModalWidget() == Form2;
            QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        }, byKey), "the About window was not shown");
        QVERIFY(shownModal);
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->isVisible());
    }
};

ORVANNE_TEST_MAIN(tst_PlayerWindow)
#include "tst_window.moc"
