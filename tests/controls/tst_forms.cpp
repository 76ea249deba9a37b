/*
 * Loads forms from JSON form data and checks the resulting live widgets: geometry, menus, modal
 * keys, component lookup, the loader's error messages and the data of two real windows read from
 * resources. The small form classes at the top supply the handlers that the data names, because
 * loading fails when a handler is missing. ShowModal() blocks until its form closes, so the modal
 * tests first register a condition and an action with when(), and the action has to lead to the
 * form closing. The rejection tests wrap one bad fragment in an otherwise valid form and look for
 * part of the exception's message.
 */
#include "FormLoader.h"
#include "FormRows.h"
#include "Graphics.h"
#include "InlineForm.h"
#include "Menus.h"
#include "Poll.h"
#include "Screenshot.h"
#include "TBevel.h"
#include "TButton.h"
#include "TGauge.h"
#include "TImage.h"
#include "TLabel.h"
#include "TOpenDialog.h"
#include "TSpeedButton.h"
#include "TTimer.h"
#include "TestMain.h"

#include <QMenuBar>
#include <QTemporaryFile>
#include <QWindow>

using namespace testkit;

namespace {

// Like the About window: fixed size, one default OK button whose handler closes it.
const char* modalFormData = R"({
    "class": "ModalForm", "name": "ModalForm1",
    "properties": {
      "Left": 255, "Top": 130, "ClientWidth": 285, "ClientHeight": 344,
      "BorderStyle": "bsSingle", "BorderIcons": ["biSystemMenu", "biMinimize"], "Caption": "About ",
      "PixelsPerInch": 120, "TextHeight": 24
    },
    "components": [
      { "class": "TLabel", "name": "Label1",
        "properties": { "Left": 8, "Top": 16, "Width": 262, "Height": 25, "Caption": "Name", "Transparent": true } },
      { "class": "TButton", "name": "Button1",
        "properties": { "Left": 112, "Top": 296, "Width": 75, "Height": 25, "Caption": "OK", "Default": true, "TabOrder": 0 },
        "events": { "OnClick": "Button1Click" } },
      { "class": "TTimer", "name": "Timer1",
        "properties": { "Enabled": false, "Interval": 10 }, "events": { "OnTimer": "Timer1Timer" } }
    ]
})";

// The counters let a test tell which handler ran after the modal loop has ended and the form is
// hidden again.
class ModalForm : public TForm {
    Q_OBJECT
public:
    // Other form data may be passed in, but it must contain a TButton named Button1: component()
    // throws if the name is absent or belongs to another class.
    explicit ModalForm(const char* json = modalFormData)
    {
        FormLoader::load(*this, formData(json));
        Button1 = component<TButton>("Button1");
    }
    TButton* Button1;
    int okClicks = 0;
    int cancelClicks = 0;
    // Stays 0 until a test enables Timer1, which the form data creates disabled.
    int ticks = 0;

public slots:
    // Close() sets no result of its own, so ShowModal() returns mrCancel after this handler unless
    // the button carries a ModalResult.
    void Button1Click(QObject*)
    {
        ++okClicks;
        Close();
    }
    // Does not close the form. In escapePressesCancelButton the button's ModalResult has to end
    // the modal loop.
    void Button2Click(QObject*) { ++cancelClicks; }
    void Timer1Timer(QObject*) { ++ticks; }
};

// Takes any form data that names only these handlers.
class ProbeForm : public TForm {
    Q_OBJECT
public:
    // Exceptions from the loader leave through this constructor, which is what the rejection tests
    // catch.
    explicit ProbeForm(const QJsonObject& formData) { FormLoader::load(*this, formData); }
    // Starts without form data, for the test that calls loadFormData() itself.
    ProbeForm() = default;

public slots:
    void Button1Click(QObject*) {}
};

// The handlers of the player window and the About window, for loading the real form data.
class PlayerProbe : public TForm {
    Q_OBJECT
public:
    PlayerProbe() { FormLoader::load(*this, FormLoader::read(QStringLiteral(":/forms/Unit_v.json"))); }
public slots:
    // Empty bodies are enough here: the slots need only exist under the names that the form data
    // connects.
    void SpeedButton1Click(QObject*) {}
    void Timer1Timer(QObject*) {}
    void SpeedButton2Click(QObject*) { Close(); }
    void About1Click(QObject*) {}
};

// Works like PlayerProbe, with the one handler that the About window's data needs.
class AboutProbe : public TForm {
    Q_OBJECT
public:
    AboutProbe() { FormLoader::load(*this, FormLoader::read(QStringLiteral(":/forms/Unit_about.json"))); }
public slots:
    void Button1Click(QObject*) { Close(); }
};

// Direct children only, so that widgets nested inside a control are not counted. Qt keeps child
// widgets in stacking order, the topmost last, and the callers rely on that when they compare
// positions in this list.
QList<QWidget*> clientWidgets(const TForm& form)
{
    return form.clientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row with a new form.
class TestForms : public QObject {
    Q_OBJECT

private slots:
    void geometryAndBorder()
    {
        ModalForm form;
        QCOMPARE(form.objectName(), QStringLiteral("ModalForm1"));
        QCOMPARE(form.Left(), 255);
        QCOMPARE(form.Top(), 130);
        QCOMPARE(form.ClientWidth(), 285);
        QCOMPARE(form.ClientHeight(), 344);
        QCOMPARE(form.PixelsPerInch(), 120);
        QCOMPARE(form.TextHeight(), 24);
        QCOMPARE(form.Caption(), QStringLiteral("About "));
        QCOMPARE(form.BorderStyle(), TForm::bsSingle);
        // bsSingle means a fixed size, so the minimum and maximum both equal the client size.
        // There is no menu bar to add to the height.
        QCOMPARE(form.minimumSize(), QSize(285, 344));
        QCOMPARE(form.maximumSize(), QSize(285, 344));
        // BorderIcons lists biSystemMenu and biMinimize but no biMaximize, so the close and
        // minimize hints must be set and the maximize hint must not.
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Loading alone must not show the form.
        QVERIFY(!form.isVisible());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Without a menu bar the central widget fills the window from its very top.
        QCOMPARE(form.centralWidget()->geometry(), QRect(0, 0, 285, 344));
        QCOMPARE(form.pos(), QPoint(255, 130));
    }

    // ClientHeight counts below the menu bar, before and after the form is shown.
    void clientHeightWithMenu()
    {
        // Height is given here instead of ClientHeight, so the 146 pixels include the menu bar.
        ProbeForm form(formData(R"({
            "class": "ProbeForm", "name": "Probe1",
            "properties": { "Width": 371, "Height": 146, "Menu": "MainMenu1" },
            "components": [ { "class": "TMainMenu", "name": "MainMenu1",
                "components": [ { "class": "TMenuItem", "name": "About1", "properties": { "Caption": "&About..." } } ] } ]
        })"));
        // Read before the window has been shown. With a bar 22 pixels high, for example, this
        // would be 146 - 22 = 124, and the same number must hold afterwards.
        const int before = form.ClientHeight();
        QVERIFY(before < 146);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(371, 146));
        // Retried, because the layout may settle a little after the window is exposed.
        QTRY_COMPARE(form.centralWidget()->height(), before);
        QCOMPARE(form.ClientHeight(), before);
        // Setting the client height has to resize the whole form: with a bar of 22 pixels, 96
        // gives a Height of 118. The width must stay as it was.
        form.setClientHeight(96);
        QTRY_COMPARE(form.centralWidget()->height(), 96);
        QCOMPARE(form.ClientHeight(), 96);
        QCOMPARE(form.Height(), 96 + form.menuBar()->height());
        QCOMPARE(form.Width(), 371);
    }

    // Enter without Shift, Ctrl or Alt presses the default button; Escape presses nothing
    // when no button is the cancel button.
    void modalKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("pressesOk");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        // Qt reports the keypad's Enter key with KeypadModifier set, so a check for "no modifiers
        // at all" would wrongly ignore this key.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
    }
    void modalKeys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, pressesOk);
        ModalForm form;
        bool stillShown = false;
        // Registered before ShowModal(), which does not return until the form closes. The
        // condition waits for the focus as well as the window, so that the key arrives once the
        // form is ready for it. Capturing by reference works because the action runs while
        // ShowModal() is still on the stack.
        when([&] { return form.isActiveWindow() && QApplication::focusWidget() == form.Button1; }, [&] {
            QTest::keyClick(form.Button1, Qt::Key(key), modifiers);
            // A press of OK has already closed the form by now. If the key pressed nothing, the
            // form must be closed here, or ShowModal() would never return.
            stillShown = form.isVisible();
            if (stillShown)
                form.windowHandle()->close(); // the close box
        });
        const int result = form.ShowModal();
        QCOMPARE(form.okClicks, pressesOk ? 1 : 0);
        // Checked along with the click count: the form must have gone because of the key in the
        // rows that press OK, and because of the close box in the others.
        QCOMPARE(stillShown, !pressesOk);
        QVERIFY(!form.isVisible());
        QCOMPARE(result, int(TForm::mrCancel)); // closed either way, no ModalResult set
    }

    void escapePressesCancelButton()
    {
        // Button1 is the default button and has the focus, so Escape has to reach Button2 through
        // its Cancel property alone.
        ModalForm form(R"({
            "class": "ModalForm", "name": "ModalForm2",
            "properties": { "ClientWidth": 200, "ClientHeight": 80 },
            "components": [
              { "class": "TButton", "name": "Button1",
                "properties": { "Left": 8, "Top": 8, "Width": 75, "Height": 25, "Caption": "OK", "Default": true, "TabOrder": 0 },
                "events": { "OnClick": "Button1Click" } },
              { "class": "TButton", "name": "Button2",
                "properties": { "Left": 100, "Top": 8, "Width": 75, "Height": 25, "Caption": "Cancel", "Cancel": true, "ModalResult": 2, "TabOrder": 1 },
                "events": { "OnClick": "Button2Click" } }
            ]
        })");
        when([&] { return form.isActiveWindow() && QApplication::focusWidget() == form.Button1; }, [&] {
            QTest::keyClick(form.Button1, Qt::Key_Escape);
        });
        // Closing the form without any button would give mrCancel too. Only the click counts below
        // show that Button2 was really pressed.
        QCOMPARE(form.ShowModal(), int(TForm::mrCancel));
        QCOMPARE(form.cancelClicks, 1);
        QCOMPARE(form.okClicks, 0);
    }

    void modalResultOfButton()
    {
        // Button1Click still calls Close(), which by itself gives mrCancel. The button's own
        // ModalResult must win, and the handler must still run once.
        ModalForm form;
        form.Button1->setModalResult(TForm::mrOk);
        // Visibility is enough of a condition here, as a mouse click does not depend on the focus.
        when([&] { return form.isVisible(); }, [&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
        QCOMPARE(form.ShowModal(), int(TForm::mrOk));
        QCOMPARE(form.okClicks, 1);
    }

    // Shown again, the form is where it was last; its timer and others tick meanwhile.
    void shownAgainWhereItWas()
    {
        // Loaded once and shown twice, since the position has to be kept by the same object.
        ModalForm form;
        ModalForm owner; // a timer on another form keeps ticking during the modal loop
        owner.component<TTimer>("Timer1")->setEnabled(true);
        // The owner's timer is enabled just before ShowModal(), with no event loop running in
        // between, so its three ticks can only come from the modal loop.
        when([&] { return form.isVisible() && owner.ticks >= 3; }, [&] {
            form.move(300, 200);
            form.windowHandle()->close();
        });
        form.ShowModal();
        QPoint shownAt;
        // The position is read before Return is sent, because that key closes the form.
        when([&] { return form.isVisible(); }, [&] {
            shownAt = form.pos();
            QTest::keyClick(form.Button1, Qt::Key_Return);
        });
        form.ShowModal();
        QCOMPARE(shownAt, QPoint(300, 200));
        // The first showing ended through the window handle and not through the button, so only
        // the second one counts a click.
        QCOMPARE(form.okClicks, 1);
    }

    // loadFormData() compares the class named in the data with the form's own class. The file is
    // closed first so that its contents are on disk when it is opened again by name;
    // QTemporaryFile removes it only when the object goes.
    void loadFormDataChecksClass()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(R"({ "class": "TForm9", "name": "Form9" })");
        file.close();
        ProbeForm form;
        // The macro checks only the exception's type, so the load is repeated below to read its
        // message. A missing file, tried last, must raise the same type.
        QVERIFY_THROWS_EXCEPTION(Exception, form.loadFormData(file.fileName()));
        try {
            form.loadFormData(file.fileName());
        } catch (const Exception& e) {
            QVERIFY2(e.message().contains(QLatin1String("describes a TForm9, not a ProbeForm")), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, form.loadFormData(QStringLiteral(":/forms/none.json")));
    }

    // Both an unknown name and a name of another class throw, so callers need not test for null.
    void componentLookup()
    {
        ModalForm form;
        QCOMPARE(form.component<TLabel>("Label1")->Caption(), QStringLiteral("Name"));
        QVERIFY_THROWS_EXCEPTION(Exception, form.component<TLabel>("Label9"));
        QVERIFY_THROWS_EXCEPTION(Exception, form.component<TGauge>("Label1"));
        // Label1, Button1 and Timer1: non-visual components count too.
        QCOMPARE(form.Components().size(), 3);
    }

    // Anything the loader does not know is an error naming the place.
    void loaderRejects_data()
    {
        QTest::addColumn<QString>("component"); // one component's JSON, or a whole form's
        QTest::addColumn<QString>("message");
        auto row = [](const char* name, const char* json, const char* message) {
            QTest::newRow(name) << QString::fromUtf8(json) << QString::fromUtf8(message);
        };
        // Each message is matched as a substring, so a row may leave out the leading path. Where
        // given, the path runs from form to component to property, as in Probe1.Gauge1.Width.
        row("unknown class", R"({ "class": "TFoo", "name": "Foo1" })", "Probe1.Foo1: unknown class TFoo");
        row("no class", R"({ "name": "Foo1" })", "Probe1.Foo1: unknown class (none)");
        row("unknown property", R"({ "class": "TGauge", "name": "Gauge1", "properties": { "Colour": "clRed" } })",
            "Probe1.Gauge1.Colour: TGauge has no property Colour");
        // QWidget does have a geometry property, so looking the name up in the meta-object is not
        // enough: properties inherited from Qt must be refused.
        row("Qt's own property", R"({ "class": "TGauge", "name": "Gauge1", "properties": { "geometry": 1 } })",
            "TGauge has no property geometry");
        row("property of a visual control on a non-visual one", R"({ "class": "TTimer", "name": "Timer1", "properties": { "Left": 1 } })",
            "TTimer has no property Left");
        // The handler named here exists, so only the event can be at fault. The next row turns
        // this round, with a valid event and an unknown handler.
        row("unknown event", R"({ "class": "TButton", "name": "Button2", "events": { "OnWobble": "Button1Click" } })",
            "Probe1.Button2.OnWobble: TButton has no event OnWobble");
        row("unknown handler", R"({ "class": "TButton", "name": "Button2", "events": { "OnClick": "NoSuchHandler" } })",
            "ProbeForm has no handler NoSuchHandler(QObject* Sender)");
        row("enum value", R"({ "class": "TBevel", "name": "Bevel1", "properties": { "Shape": "bsCircle" } })",
            "Probe1.Bevel1.Shape: bsCircle is not a value of TBevelShape");
        row("set value", R"({ "class": "TOpenDialog", "name": "OpenDialog1", "properties": { "Options": ["ofReadOnly", "ofFly"] } })",
            "ofFly is not a value of TOpenOptions");
        row("type", R"({ "class": "TGauge", "name": "Gauge1", "properties": { "Width": "wide" } })",
            "Probe1.Gauge1.Width: expected an integer, found a string");
        // Progress takes an integer; 1.5 must be refused, not rounded or cut to 1.
        row("fraction", R"({ "class": "TGauge", "name": "Gauge1", "properties": { "Progress": 1.5 } })",
            "expected an integer, found a number");
        row("colour", R"({ "class": "TGauge", "name": "Gauge1", "properties": { "ForeColor": "clPlaid" } })",
            "Probe1.Gauge1.ForeColor: Unknown colour clPlaid");
        row("boolean", R"({ "class": "TLabel", "name": "Label1", "properties": { "Transparent": "yes" } })",
            "Probe1.Label1.Transparent: expected true or false, found a string");
        row("string", R"({ "class": "TLabel", "name": "Label1", "properties": { "Caption": 1 } })",
            "Probe1.Label1.Caption: expected a string, found a number");
        // Enum values are given by name only, even where the number might match one.
        row("enum by number", R"({ "class": "TBevel", "name": "Bevel1", "properties": { "Shape": 1 } })",
            "Probe1.Bevel1.Shape: expected a string, found a number");
        row("set as one key", R"({ "class": "TOpenDialog", "name": "OpenDialog1", "properties": { "Options": "ofReadOnly" } })",
            "Probe1.OpenDialog1.Options: expected a list, found a string");
        row("colour as a boolean", R"({ "class": "TGauge", "name": "Gauge1", "properties": { "BackColor": true } })",
            "Probe1.Gauge1.BackColor: expected a string, found a boolean");
        row("read-only property", R"({ "class": "TGauge", "name": "Gauge1", "properties": { "PercentDone": 5 } })",
            "Probe1.Gauge1.PercentDone: the property cannot be set");
        row("property of a type form data cannot give", R"({ "class": "TMediaPlayer", "name": "MediaPlayer1", "properties": { "Display": "Probe1" } })",
            "Probe1.MediaPlayer1.Display: properties of type QWidget* cannot be set from form data");
        row("properties not an object", R"({ "class": "TLabel", "name": "Label1", "properties": [] })",
            "Probe1.Label1.properties: expected an object, found a list");
        row("picture", R"({ "class": "TImage", "name": "Image1", "properties": { "Picture": "images/none.bmp" } })",
            "cannot read the picture :/forms/images/none.bmp");
        row("font attribute", R"({ "class": "TLabel", "name": "Label1", "properties": { "Font": { "Colour": "clRed" } } })",
            "Probe1.Label1.Font.Colour: unknown font attribute");
        row("charset", R"({ "class": "TLabel", "name": "Label1", "properties": { "Font": { "Charset": "KLINGON_CHARSET" } } })",
            "KLINGON_CHARSET is not a character set");
        // Clashes with the Button1 that loaderRejects() puts before every row's component.
        row("duplicate name", R"({ "class": "TLabel", "name": "Button1" })", "Probe1 already has a component named Button1");
        row("no name", R"({ "class": "TLabel" })", "a component has no name");
        row("nested in a button", R"({ "class": "TButton", "name": "Button2", "components": [ { "class": "TLabel", "name": "Label1" } ] })",
            "Button2 cannot hold components");
        row("wrong item in a menu", R"({ "class": "TMainMenu", "name": "MainMenu1", "components": [ { "class": "TTimer", "name": "Timer1" } ] })",
            "MainMenu1 cannot hold Timer1 (TTimer): only menu items");
        row("misspelt entry", R"({ "class": "TLabel", "name": "Label1", "property": {} })", "Probe1.Label1: unknown entry property");
        // The exception here comes from the setter, and the place in the form data must still be
        // put in front of it.
        row("setter refuses", R"({ "class": "TTimer", "name": "Timer1", "properties": { "Interval": -1 } })",
            "Probe1.Timer1.Interval: Timer interval -1 is negative");
    }
    void loaderRejects()
    {
        QFETCH(QString, component);
        QFETCH(QString, message);
        // The row's component replaces %1, after a valid button with a valid handler, so the
        // fragment is the only thing that can fail.
        const QString json = QStringLiteral(R"({ "class": "ProbeForm", "name": "Probe1", "components": [
            { "class": "TButton", "name": "Button1", "events": { "OnClick": "Button1Click" } }, %1 ] })").arg(component);
        try {
            ProbeForm form(formData(json.toUtf8().constData()));
            QFAIL("loaded");
        } catch (const Exception& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // The same checks for the form's own properties, where the path has no component part.
    void formPropertiesRejected_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << R"({ "Colour": "clRed" })" << "Probe1.Colour: ProbeForm has no property Colour";
        QTest::newRow("Qt's own") << R"({ "windowTitle": "x" })" << "has no property windowTitle";
        // Button1 is found but has the wrong class, while the next row names nothing that exists.
        // The two cases have separate messages, and Menu is resolved against the form's components
        // even though it is written before them.
        QTest::newRow("menu that is not a menu") << R"({ "Menu": "Button1" })" << "Probe1.Button1 is not a TMainMenu";
        QTest::newRow("menu that does not exist") << R"({ "Menu": "MainMenu9" })" << "Probe1 has no component MainMenu9";
        QTest::newRow("border style") << R"({ "BorderStyle": "bsWobbly" })" << "bsWobbly is not a value of TFormBorderStyle";
    }
    void formPropertiesRejected()
    {
        QFETCH(QString, properties);
        QFETCH(QString, message);
        const QString json = QStringLiteral(R"({ "class": "ProbeForm", "name": "Probe1", "properties": %1,
            "components": [ { "class": "TButton", "name": "Button1" } ] })").arg(properties);
        try {
            ProbeForm form(formData(json.toUtf8().constData()));
            QFAIL("loaded");
        } catch (const Exception& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // The player window's form data, read back from the live widgets: the rows the
    // program's tests read too, then what only the loader decides.
    void playerFormData()
    {
        // Checked before the form is built, so that a class missing from the table is reported as
        // such and not as an exception from the constructor.
        QVERIFY2(FormLoader::componentClass(QStringLiteral("TMediaPlayer")), "TMediaPlayer is not in the loader's table");
        PlayerProbe form;
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        // Compared with an empty list: any row whose value differs from the live widgets fails the
        // test.
        QCOMPARE(formMismatches(&form, playerFormRows()), QStringList());
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        for (const char* name : {"SpeedButton1", "SpeedButton2"})
            QVERIFY(hasSymbolFont(form.component<TSpeedButton>(name)));
        auto* menu = form.component<TMainMenu>("MainMenu1");
        QCOMPARE(menu->Items().size(), 1);
        // The menu must hold the very object that the lookup by name returns, not a second one
        // with the same caption.
        QCOMPARE(menu->Items()[0], form.component<TMenuItem>("About1"));
        QCOMPARE(form.menuBar()->actions().size(), 1);
        QCOMPARE(form.menuBar()->actions()[0]->text(), QStringLiteral("&About..."));

        // Graphic controls in form-data order, the windowed media player above them all;
        // it is the only control that takes the focus.
        auto* gauge = form.component<TGauge>("Gauge1");
        auto* bevel = form.component<TBevel>("Bevel1");
        auto* image = form.component<TImage>("Image1");
        // Looked up by name and cast to QWidget, as only its place in the stack and its focus
        // policy matter here. The cast gives null if the component is not a widget.
        QWidget* player = qobject_cast<QWidget*>(form.findComponent(QStringLiteral("MediaPlayer1")));
        QVERIFY(player);
        const QList<QWidget*> stack = clientWidgets(form);
        QCOMPARE(stack.last(), player);
        // A lower index lies further down, so the gauge is below the bevel and the bevel below the
        // image.
        QVERIFY(stack.indexOf(gauge) < stack.indexOf(bevel));
        QVERIFY(stack.indexOf(bevel) < stack.indexOf(image));
        for (QWidget* w : stack)
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, w == player);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Waits for the layout to settle before the screenshot is taken.
        QTRY_COMPARE(form.centralWidget()->height(), form.ClientHeight());
        saveShot(&form, QStringLiteral("player"));
    }

    void aboutFormData()
    {
        AboutProbe form;
        QCOMPARE(form.objectName(), QStringLiteral("Form2"));
        QCOMPARE(formMismatches(&form, aboutFormRows()), QStringList());
        QCOMPARE(form.maximumSize(), QSize(285, 344));
        // Label2 must end up with the client area's font.
        QCOMPARE(form.component<TLabel>("Label2")->font(), form.clientArea()->font()); // ParentFont
        auto* ok = form.component<TButton>("Button1");
        // The windowed button has to lie above the labels.
        QCOMPARE(clientWidgets(form).last(), ok);

        form.show();
        form.activateWindow(); // no window manager does it under a bare X server
        // Retried, since activation and focus arrive through events after show(). The screenshot
        // then shows the button focused.
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        saveShot(&form, QStringLiteral("about"));
    }
};

// The .moc file is included after this because the Q_OBJECT classes are defined in a .cpp file.
// Without it their meta-object code would be missing and the program would not link.
ORVANNE_TEST_MAIN(TestForms)
#include "tst_forms.moc"
