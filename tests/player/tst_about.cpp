// The About window: made once and hidden at start-up, shown modally by the About command,
// closed by OK, Enter or its close box, and the same window at the same place every time.

#include "FormRows.h"
#include "FormValue.h"
#include "PlayerTest.h"

using namespace player_test;

namespace {

int aboutWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<TForm2*>(w) != nullptr;
    return n;
}

QPoint inForm1(QWidget* w, QPoint p)
{
    return w->mapTo(Form1, p);
}

} // namespace

class tst_PlayerAbout : public ProgramTest {
    Q_OBJECT

private slots:

    // The form data's rows (the form loader's test reads the same) and the program's class.
    void formData_data()
    {
        addFormColumns();
        addFormRows(aboutFormRows());
        addFormRows({{"Form2", "class", "TForm2"}});
    }

    void formData()
    {
        QFETCH(QString, component);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        QCOMPARE(formValue(formPart(Form2, component), property), expected);
    }

    void componentsAndBorder()
    {
        QStringList names;
        for (QObject* c : Form2->Components())
            names.append(c->objectName());
        QCOMPARE(names, (QStringList{"Image1", "Label1", "Label2", "Label3", "Label4", "Image2", "Label5", "Button1"}));
        for (TLabel* label : {Form2->Label3, Form2->Label4, Form2->Label5})
            QVERIFY2(!label->Caption().isEmpty(), qPrintable(label->objectName()));
        // Fixed size, without a maximize box; the button, windowed, above the pictures.
        QCOMPARE(Form2->minimumSize(), QSize(285, 344));
        QCOMPARE(Form2->maximumSize(), QSize(285, 344));
        QVERIFY(!Form2->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(Form2->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const auto stack = Form2->clientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(stack.last(), static_cast<QWidget*>(Form2->Button1));
    }

    // Hidden until the command; shown modally by it, which returns only once it is closed;
    // the same window every time.
    void shownModally()
    {
        TForm2* const made = Form2;
        QVERIFY(!Form2->isVisible());
        QCOMPARE(aboutWindows(), 1);
        for (int showing = 1; showing <= 2; ++showing) {
            bool modal = false;
            QPoint place;
            QVERIFY(aboutCommand([&] {
                modal = Form2->isModal() && QApplication::activeModalWidget() == Form2
                        && Form2->windowModality() == Qt::ApplicationModal;
                place = Form2->pos();
                QTest::mouseClick(Form2->Button1, Qt::LeftButton);
            }));
            QVERIFY(modal);
            QCOMPARE(place, QPoint(255, 130));
            QVERIFY(!Form2->isVisible());
            QCOMPARE(Form2, made);
            QCOMPARE(aboutWindows(), 1);
        }
        QVERIFY(Form1->isVisible());
    }

    // Enter without Shift, Ctrl or Alt presses OK; with one of them, or Escape, nothing.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        QSignalSpy ok(Form2->Button1, &TButton::OnClick);
        bool focused = false;
        bool stillShown = false;
        QVERIFY(aboutCommand([&] {
            focused = QTest::qWaitForWindowActive(Form2) && Form2->Button1->hasFocus();
            QTest::keyClick(Form2->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            stillShown = Form2->isVisible();
            if (stillShown)
                QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        }));
        QVERIFY(focused);
        QCOMPARE(stillShown, !closes);
        QCOMPARE(ok.size(), 1); // by the key, or else by the click after it
        QVERIFY(!Form2->isVisible());
    }

    // The close box acts as OK: the window hides, the command returns, the program goes on.
    void closeBox()
    {
        QVERIFY(aboutCommand([] { Form2->windowHandle()->close(); }));
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form2->isModal());
        QVERIFY(Form1->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // And it shows again.
        QVERIFY(aboutCommand([] { QTest::mouseClick(Form2->Button1, Qt::LeftButton); }));
    }

    // Shown a second time it is unchanged, at the place it was moved to.
    void secondShowingWhereItWas()
    {
        QImage first;
        QVERIFY(aboutCommand([&] {
            Form2->move(300, 200); // the user drags it
            first = Form2->clientArea()->grab().toImage();
            saveShot(Form2, QStringLiteral("about"));
            QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        }));
        QPoint place;
        QImage second;
        QVERIFY(aboutCommand([&] {
            place = Form2->pos();
            second = Form2->clientArea()->grab().toImage();
            Form2->windowHandle()->close();
        }));
        QCOMPARE(place, QPoint(300, 200));
        QCOMPARE(second.size(), QSize(285, 344));
        QVERIFY(second == first);
    }

    // While it is shown the player window takes no input, through the window system as a
    // person's clicks and keys come; after it closes the same input works again.
    void playerTakesNoInputMeanwhile()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture("video.avi")));
        QTRY_COMPARE(mp->Position(), 1);
        QWindow* window = Form1->windowHandle();
        const QPoint play = inForm1(mp, mp->buttonRect(TMediaPlayer::btPlay).center());
        const QPoint openButton = inForm1(Form1->SpeedButton1, Form1->SpeedButton1->rect().center());
        const QPoint closeButton = inForm1(Form1->SpeedButton2, Form1->SpeedButton2->rect().center());

        bool dialogCame = false;
        bool closed = false;
        bool played = false;
        bool stillModal = false;
        QVERIFY(aboutCommand([&] {
            QPointer<QTimer> dialogWatch = when([] { return shownFileDialog() != nullptr; }, [&] {
                dialogCame = true;
                shownFileDialog()->reject();
            });
            QTest::mouseClick(window, Qt::LeftButton, {}, openButton);
            QTest::mouseClick(window, Qt::LeftButton, {}, play);
            QTest::keyClick(window, Qt::Key_Space);
            QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
            QTest::mouseClick(window, Qt::LeftButton, {}, closeButton);
            QTest::qWait(300); // an absence check, so a fixed window: what got through would show by now
            delete dialogWatch.data();
            closed = !Form1->isVisible();
            played = mp->Mode() == TMediaPlayer::mpPlaying;
            stillModal = QApplication::activeModalWidget() == Form2;
            QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        }));
        QVERIFY(!dialogCame);
        QVERIFY(!closed);
        QVERIFY(!played);
        QVERIFY(stillModal);
        QCOMPARE(mp->Position(), 1);

        // The same click reaches the bar once the About window is gone.
        QTest::mouseClick(window, Qt::LeftButton, {}, play);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
    }
};

ORVANNE_TEST_MAIN(tst_PlayerAbout)
#include "tst_about.moc"
