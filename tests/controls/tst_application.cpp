/*
 * Checks how the application object derives its title, reports exceptions and runs its main form,
 * along with the overflow check of integer addition. The error tests provoke an exception and read
 * what reaches the OnException hook, which is installed before each test and removed after it. Two
 * tests drop the hook so that the real message box opens, and answer it from a timer queued
 * beforehand. The last test runs the application's own loop and needs the forms of the earlier
 * tests to be gone.
 */
#include "ErrorSink.h"
#include "FormLoader.h"
#include "InlineForm.h"
#include "TButton.h"
#include "TestMain.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <stdexcept>

namespace {

// A form whose button handler throws what the test asks for.
class ThrowingForm : public TForm {
    Q_OBJECT
public:
    explicit ThrowingForm(QWidget* parent = nullptr)
        : TForm(parent)
    {
        // The OnClick entries name the slots below as text, so renaming a handler means changing
        // it here too; the compiler does not notice a mismatch.
        FormLoader::load(*this, formData(R"({
            "class": "ThrowingForm", "name": "ThrowingForm1",
            "properties": { "Left": 40, "Top": 40, "Width": 200, "Height": 100, "Caption": "Thrower" },
            "components": [
              { "class": "TButton", "name": "Button1",
                "properties": { "Left": 8, "Top": 8, "Width": 75, "Height": 25, "Caption": "Go" },
                "events": { "OnClick": "Button1Click" } },
              { "class": "TButton", "name": "Button2",
                "properties": { "Left": 100, "Top": 8, "Width": 75, "Height": 25, "Caption": "Close" },
                "events": { "OnClick": "Button2Click" } }
            ]
        })"));
        // The lookups come after the load, which is what creates the buttons.
        Button1 = component<TButton>("Button1");
        Button2 = component<TButton>("Button2");
    }

    TButton* Button1;
    TButton* Button2;
    // Read at the moment of the throw, so a test can change it between two clicks on the same
    // form.
    QString message;
    bool standardException = false;
    int clicks = 0;

public slots:
    void Button1Click(QObject*)
    {
        // Counted before the throw, since neither branch returns normally. The count shows that
        // the handler ran, whatever became of the exception.
        ++clicks;
        // Chooses between a standard exception and the class library's own, to show that both
        // kinds are reported.
        if (standardException)
            throw std::runtime_error(message.toStdString());
        throw Exception(message);
    }
    void Button2Click(QObject*) { Close(); }
};

// Throws from an event handler that no form data bound.
class ThrowingObject : public QObject {
public:
    static constexpr QEvent::Type type = QEvent::User;
    bool event(QEvent* e) override
    {
        // Only the one event type throws; other events keep QObject's handling.
        if (e->type() == type)
            throw EIntOverflow();
        return QObject::event(e);
    }
};

} // namespace

// The tests share one application object, so whatever a test changes on it must be put back before
// the next one.
class TestApplication : public QObject {
    Q_OBJECT

private:
    TApplication* app() { return TApplication::instance(); }
    QStringList captured;

private slots:
    // Qt Test calls this before every test function and every data row, so the captured messages
    // are those of one row alone.
    void init()
    {
        captured.clear();
        // With the hook set, messages land in the list and no modal box waits for an answer.
        app()->OnException = [this](const QString& m) { captured.append(m); };
    }
    void cleanup() { app()->OnException = nullptr; }

    void titleRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("program") << "/usr/bin/orvanne-player" << "orvanne-player";
        QTest::newRow("no directory") << "orvanne-player" << "orvanne-player";
        // The rule keeps the first character as it is and lowers the rest: PROJECT_V.EXE loses its
        // directory and everything from the period on, then PROJECT_V becomes Project_v.
        QTest::newRow("upper case with extension") << "/opt/PROJECT_V.EXE" << "Project_v";
        QTest::newRow("cut at the first period") << "/x/tool.x.y" << "tool";
        QTest::newRow("period in a directory only") << "/a.b/tool" << "tool";
        QTest::newRow("mixed case") << "/x/MiXeD-Case" << "Mixed-case";
        QTest::newRow("non-ASCII") << "/x/ÉLAN.bin" << "Élan";
        // The first period is also the first character here, so nothing is left of the name.
        QTest::newRow("starts with a period") << "/x/.hidden" << "";
        QTest::newRow("digit first") << "/x/3D-View" << "3d-view";
    }
    void titleRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitleFromPath(path), title);
    }

    // The expected name is lower case without a period, so the title rule leaves it unchanged.
    void titleOfThisProgram()
    {
        QCOMPARE(app()->Title(), QStringLiteral("tst_controls_application"));
    }

    // The message a handler throws reaches the error box with the period rule applied.
    void periodRuleThroughHandler_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("standardException");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc" << false << "abc.";
        QTest::newRow("period") << "x." << false << "x.";
        // A period is added when the last character sorts after it. The digit 1 is code 49 and the
        // period 46, so 1 becomes "1."; a comma is 44 and stays bare.
        QTest::newRow("digit sorts after period") << "1" << false << "1.";
        QTest::newRow("comma sorts before") << "a," << false << "a,";
        QTest::newRow("hyphen sorts before") << "a-" << false << "a-";
        // The slash is code 47, the first one past the period, and so marks the edge of the rule.
        QTest::newRow("slash sorts after") << "a/" << false << "a/.";
        QTest::newRow("exclamation sorts before") << "Stop!" << false << "Stop!";
        QTest::newRow("blank sorts before") << "trailing " << false << "trailing ";
        // There is no last character to compare, and the message stays empty.
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("non-ASCII") << "café" << false << "café.";
        QTest::newRow("std::exception") << "Integer overflow" << true << "Integer overflow.";
    }
    void periodRuleThroughHandler()
    {
        QFETCH(QString, message);
        QFETCH(bool, standardException);
        QFETCH(QString, shown);
        ThrowingForm form;
        form.message = message;
        form.standardException = standardException;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // The click is delivered before mouseClick returns, so the list is already filled.
        // Comparing the whole list also shows that the error was reported just once.
        QCOMPARE(captured, QStringList{shown});
    }

    void programGoesOnAfterAnError()
    {
        ThrowingForm form;
        form.message = QStringLiteral("first");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        form.message = QStringLiteral("second");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(form.clicks, 2);
        // Both messages are present and in order, so the first error neither blocked nor replaced
        // the second.
        QCOMPARE(captured, (QStringList{"first.", "second."}));
        // The loop still delivers events after the errors.
        bool ticked = false;
        QTimer::singleShot(0, &form, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(form.isVisible());
    }

    // Without the hook: a modal critical box captioned with the title, one OK button.
    void errorBox()
    {
        app()->OnException = nullptr;
        ThrowingForm form;
        form.message = QStringLiteral("Something failed");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // The box holds up the click below in its own event loop, so the answer has to be queued
        // first; the timer fires inside that loop. It is queued after the wait for the window,
        // because that wait also runs events and would fire it too early.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without a box the texts stay empty, and the comparisons after the click fail.
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(title, app()->Title());
        QCOMPARE(text, QStringLiteral("Something failed."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(form.clicks, 1);
    }

    // An error with an offer: the box shows the offer's button beside OK; the offer's
    // action runs once the box has closed, and only when its button was pressed.
    void errorBoxOffer_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("offer taken") << true;
        QTest::newRow("OK pressed") << false;
    }
    void errorBoxOffer()
    {
        QFETCH(bool, taken);
        app()->OnException = nullptr;
        int runs = 0;
        bool boxGoneWhenRun = false;
        const ErrorOffer offer{QStringLiteral("Install"), [&] {
                                   ++runs;
                                   // With the box still open, the active modal widget would be
                                   // non-null and the flag would stay false.
                                   boxGoneWhenRun = !QApplication::activeModalWidget();
                               }};
        QString text;
        QStringList buttons;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            // Stays null if no button carries the offer's text. OK is then pressed instead, so the
            // box still closes and the checks below fail rather than the test hanging.
            QAbstractButton* offered = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == QLatin1String("Install"))
                    offered = b;
            }
            (taken && offered ? offered : box->button(QMessageBox::Ok))->click();
        });
        // As a handler's exception reaches it.
        runGuarded([&] { throw EMCIDeviceError(QStringLiteral("A decoder is missing"), offer); });
        QCOMPARE(text, QStringLiteral("A decoder is missing."));
        QCOMPARE(buttons.size(), 2);
        QVERIFY(buttons.contains(QStringLiteral("Install")));
        QCOMPARE(runs, taken ? 1 : 0);
        // When OK is pressed the action does not run, so the flag keeps its initial false, which
        // equals taken.
        QCOMPARE(boxGoneWhenRun, taken);
    }

    // Covers two ways in besides a form's handler: a direct call, and an exception leaving an
    // object's event function. Qt passes sendEvent through the application object, which has to
    // catch the exception there, or it would escape into this test.
    void errorOutsideHandlers()
    {
        app()->ShowException(QStringLiteral("Device lost"));
        ThrowingObject target;
        QEvent event(ThrowingObject::type);
        QCoreApplication::sendEvent(&target, &event);
        QCOMPARE(captured, (QStringList{"Device lost.", "Integer overflow."}));
    }

    void checkedAdd_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("overflows");
        QTest::newRow("small") << 96 << 8 << false;
        QTest::newRow("to the maximum") << INT_MAX - 8 << 8 << false;
        // INT_MAX - 7 + 8 is one more than an int holds, while the row above lands exactly on
        // INT_MAX.
        QTest::newRow("past the maximum") << INT_MAX - 7 << 8 << true;
        QTest::newRow("to the minimum") << INT_MIN + 8 << -8 << false;
        QTest::newRow("past the minimum") << INT_MIN << -1 << true;
    }
    void checkedAdd()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, overflows);
        if (overflows) {
            // The leading colons are needed because this test function has the same name and would
            // hide the one under test.
            QVERIFY_THROWS_EXCEPTION(EIntOverflow, ::checkedAdd(a, b));
            try {
                ::checkedAdd(a, b);
            } catch (const Exception& e) {
                // The exception carries its text without a period; that is added only when the
                // message is shown.
                QCOMPARE(e.message(), QStringLiteral("Integer overflow"));
            }
        } else {
            // The expected sum is formed in 64 bits, so the check cannot overflow itself; these
            // rows fit an int, and the cast loses nothing.
            QCOMPARE(::checkedAdd(a, b), int(qint64(a) + b));
        }
    }

    // Start-up as the program does it: the first form is the main one and is shown by
    // Run; a hidden second form does not keep the loop alive; closing the main form ends it.
    void runEndsWhenMainFormCloses()
    {
        QVERIFY(!app()->MainForm()); // every earlier form is gone
        ThrowingForm* main = nullptr;
        ThrowingForm* second = nullptr;
        app()->CreateForm(main);
        app()->CreateForm(second);
        QCOMPARE(app()->MainForm(), main);
        bool secondHidden = true;
        // Queued before Run, so it fires once the loop is turning.
        QTimer::singleShot(0, main, [&] {
            secondHidden = !second->isVisible();
            second->show();
            second->Close(); // a secondary form closing does not end the program
            // The click waits for a later turn of the loop, after the second form's closing. If
            // that closing had ended the program, the main form would not get this click.
            QTimer::singleShot(0, main, [main] { QTest::mouseClick(main->Button2, Qt::LeftButton); });
        });
        // Blocks until the click on Button2 closes the main form.
        app()->Run();
        QVERIFY(secondHidden);
        // The pointer is still read after the form has closed, so this relies on closing to hide
        // the form and not delete it.
        QVERIFY(!main->isVisible());
    }
};

ORVANNE_TEST_MAIN(TestApplication)
#include "tst_application.moc"
