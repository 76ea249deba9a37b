#pragma once

// What the program's tests share: the program started as Project_v starts it, and the
// user's ways into it (the open button and its file dialog, the transport bar, the
// pictures on screen). Media come from tests/fixtures/make-fixtures.sh (ORVANNE_FIXTURES).

#include "MediaDevice.h"
#include "Menus.h"
#include "TApplication.h"
#include "TBevel.h"
#include "TButton.h"
#include "TGauge.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMediaPlayer.h"
#include "TOpenDialog.h"
#include "TSpeedButton.h"
#include "TTimer.h"
#include "Unit_about.h"
#include "Unit_v.h"
#include "VideoSurface.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

// QTEST_MAIN with the class library's application object, as the program's main has it.
#define ORVANNE_PLAYER_TEST_MAIN(TestClass)     \
    int main(int argc, char** argv)             \
    {                                           \
        TApplication app(argc, argv);           \
        TestClass test;                         \
        QTEST_SET_MAIN_SOURCE_PATH              \
        return QTest::qExec(&test, argc, argv); \
    }

namespace player_test {

inline QString fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("ORVANNE_FIXTURES")).filePath(name);
}

inline bool fixturesPresent()
{
    return QFileInfo(fixture(QStringLiteral("video.avi"))).isFile();
}

// What reached the application's error box, through its OnException hook.
class ErrorBox {
public:
    ErrorBox()
    {
        TApplication::instance()->OnException = [this](const QString& text) { m_shown.append(text); };
    }
    ~ErrorBox() { TApplication::instance()->OnException = nullptr; }
    ErrorBox(const ErrorBox&) = delete;
    ErrorBox& operator=(const ErrorBox&) = delete;

    const QStringList& shown() const { return m_shown; }
    QStringList take() { return std::exchange(m_shown, {}); }

private:
    QStringList m_shown;
};

// A fresh program for one test: the player window, then the About window, created from
// their form data in Project_v's order with Form1 and Form2 set, and destroyed as the
// application object destroys them (the last created first). The first form created
// while no other lives is the application's main form, so each test's Form1 is.
class Program {
public:
    Program()
    {
        m_form1 = std::make_unique<TForm1>(nullptr);
        Form1 = m_form1.get();
        m_form2 = std::make_unique<TForm2>(nullptr);
        Form2 = m_form2.get();
    }
    ~Program()
    {
        m_form2.reset();
        Form2 = nullptr;
        m_form1.reset();
        Form1 = nullptr;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // What Run() does before its loop: shows the main form. True once it is active.
    static bool show()
    {
        TApplication::instance()->MainForm()->show();
        return QTest::qWaitForWindowActive(Form1);
    }

    ErrorBox errors;

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
};

// The fixture most of the program's tests share: a fresh program shown for each test
// function, whose error box must have stayed empty when the function ends.
class ProgramTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Program> program;

private slots:
    void initTestCase()
    {
        QVERIFY2(fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh");
    }
    void init()
    {
        program = std::make_unique<Program>();
        QVERIFY(Program::show());
    }
    void cleanup()
    {
        const QStringList errors = program->errors.take();
        program.reset();
        QCOMPARE(errors, QStringList());
    }
};

// Runs action once, from whatever loop is running (a modal one too), as soon as condition
// holds. The returned timer is the poll; deleting it cancels a pending action.
inline QPointer<QTimer> when(std::function<bool()> condition, std::function<void()> action)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, condition = std::move(condition), action = std::move(action)] {
        if (!condition())
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(10);
    return poll;
}

// Waits inside whatever loop is running; for checks made from a modal loop, where QTRY_*
// cannot return from the test function.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

inline QFileDialog* shownFileDialog()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

inline QLineEdit* nameBox(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Puts text into the dialog's name box and presses Return. Plain names are typed key by
// key; a path is pasted (typed, each "/" would take the dialog to that folder at once), and
// so is text other than ASCII, which QTest::keyClicks cannot type.
inline void enterInNameBox(QFileDialog* dialog, const QString& text)
{
    QLineEdit* box = nameBox(dialog);
    box->setFocus();
    box->selectAll();
    bool typeable = !text.contains(u'/');
    for (QChar c : text)
        typeable = typeable && c.unicode() < 128;
    if (typeable) {
        QTest::keyClicks(box, text);
    } else {
        box->insert(text); // replaces the selection: the box is never empty in between
    }
    QTest::keyClick(box, Qt::Key_Return);
}

// What the file dialog showed, and how it ended.
struct DialogVisit {
    bool shown = false;
    QString nameBox;        // the name box's text as the dialog opened
    QString directory;      // the folder it opened in
    QStringList filters;
    QString selectedFilter;
    QString title;
    QString refusal;        // the warning text when the name given was refused
};

// Answers the dialog with text in its name box until it takes it or refuses it (then its
// warning is dismissed and the dialog cancelled). While the dialog still reads its first
// folder, Return can take it to that folder instead; a person then enters the text again.
inline void answer(QFileDialog* dialog, const QString& text, DialogVisit& visit)
{
    QPointer<QFileDialog> guard(dialog);
    for (int attempt = 0; attempt < 10 && guard && guard->isVisible(); ++attempt) {
        if (attempt > 0)
            QTest::qWait(50);
        // Return either closes the dialog or brings up a warning box over it.
        QTimer::singleShot(0, qApp, [&visit, guard] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                visit.refusal = box->text();
                box->button(QMessageBox::Ok)->click();
                if (guard)
                    guard->reject();
            }
        });
        enterInNameBox(guard, text);
    }
    if (guard && guard->isVisible()) {
        visit.refusal = QStringLiteral("the dialog did not take ") + text;
        guard->reject();
    }
}

// What the window manager does when a modal window closes: the player window is active
// again. The offscreen platform has no window manager.
inline void backToPlayer()
{
    if (Form1->isVisible() && !Form1->isActiveWindow() && !QApplication::activeModalWidget()) {
        Form1->activateWindow();
        if (!QTest::qWaitForWindowActive(Form1))
            qWarning("the player window did not become active again");
    }
}

// Runs the About command, by Alt+A or by a click on the menu bar. Inside the modal loop,
// once the About window shows, runs whileShown, which is to close it (else the test hides
// it, never leaving a modal loop running). False when the window never showed.
inline bool aboutCommand(const std::function<void()>& whileShown, bool byKey = false)
{
    bool shown = false;
    QPointer<QTimer> poll = when([] { return Form2->isVisible(); }, [&] {
        shown = true;
        whileShown();
        if (Form2->isVisible())
            Form2->Hide();
    });
    if (byKey) {
        QTest::keyClick(Form1, Qt::Key_A, Qt::AltModifier);
    } else {
        QMenuBar* bar = Form1->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(Form1->About1->action()).center());
    }
    delete poll.data();
    backToPlayer();
    return shown;
}

// Clicks the open button; when the file dialog is up (and active), runs whileShown (if any),
// then enters typed into its name box, or cancels the dialog when typed is null. Returned
// runs as soon as the command has returned, before any further event (a tick) is handled.
inline DialogVisit openThroughDialog(const QString& typed,
                                     const std::function<void(QFileDialog*)>& whileShown = {},
                                     const std::function<void()>& returned = {})
{
    DialogVisit visit;
    QPointer<QTimer> poll = when([] { return shownFileDialog() != nullptr; }, [&] {
        QFileDialog* dialog = shownFileDialog();
        visit.shown = true;
        visit.nameBox = nameBox(dialog)->text();
        visit.directory = dialog->directory().absolutePath();
        visit.filters = dialog->nameFilters();
        visit.selectedFilter = dialog->selectedNameFilter();
        visit.title = dialog->windowTitle();
        // A person works in the dialog's window; without the focus its name box does not
        // take back the dialog's own guesses as the text changes.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the file dialog did not become active");
        if (whileShown)
            whileShown(dialog);
        if (typed.isNull())
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        else
            answer(dialog, typed, visit);
    });
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    if (returned)
        returned();
    delete poll.data(); // the dialog never came
    backToPlayer();
    return visit;
}

// Opens a file through the dialog by entering its full path; true when the dialog took it.
inline bool open(const QString& path, const std::function<void()>& returned = {})
{
    const DialogVisit visit = openThroughDialog(path, {}, returned);
    return visit.shown && visit.refusal.isEmpty();
}

inline void clickBar(TMediaPlayer::TMPBtnType button)
{
    const QRect r = Form1->MediaPlayer1->buttonRect(button);
    QTest::mouseClick(Form1->MediaPlayer1, Qt::LeftButton, {}, r.center());
}

// The frame of a fixture video shown in Form1's client area: in frame n the bar's first
// column is 5n pixels into the picture. -1 when the row shows no bar.
inline int shownFrame(QPoint pictureTopLeft = QPoint(12, 100), int rowInPicture = 50)
{
    const QImage img = Form1->clientArea()->grab().toImage();
    const int y = pictureTopLeft.y() + rowInPicture;
    if (y >= img.height())
        return -1;
    for (int x = pictureTopLeft.x(); x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) > 128)
            return (x - pictureTopLeft.x()) / 5;
    return -1;
}

// Saves a picture of the window into $ORVANNE_SHOT_DIR, when set, for a person to look at.
inline void saveShot(QWidget* window, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("ORVANNE_SHOT_DIR"); !dir.isEmpty())
        window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The video surface Form1's client area shows, or null when none is visible.
inline VideoSurface* shownSurface()
{
    for (auto* s : Form1->clientArea()->findChildren<VideoSurface*>())
        if (s->isVisible())
            return s;
    return nullptr;
}

// A property as the form data states it: enumerations by their names, a picture by its
// size, a font by face and pixel height; "class", "geometry", "place", "size" and
// "focus chain" read the object itself.
inline QVariant formValue(QObject* object, const QString& property)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (property == QLatin1String("class"))
        return QString::fromLatin1(object->metaObject()->className());
    if (property == QLatin1String("geometry"))
        return widget->geometry();
    if (property == QLatin1String("place"))
        return widget->pos();
    if (property == QLatin1String("size"))
        return widget->size();
    if (property == QLatin1String("font")) {
        auto* form = qobject_cast<TForm*>(object);
        const QFont f = form ? form->clientArea()->font() : widget->font();
        return QStringLiteral("%1 %2%3").arg(f.families().value(0)).arg(f.pixelSize()).arg(f.italic() ? " italic" : "");
    }
    if (property == QLatin1String("focus chain")) {
        QStringList names; // the widgets Tab can reach, in the window's chain
        for (QWidget* w = widget->nextInFocusChain(); w != widget; w = w->nextInFocusChain())
            if (w->isVisibleTo(widget) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                names.append(w->objectName());
        return names;
    }
    const QMetaObject* mo = object->metaObject();
    const int index = mo->indexOfProperty(property.toLatin1().constData());
    if (index < 0)
        return QStringLiteral("no property %1").arg(property);
    const QMetaProperty mp = mo->property(index);
    const QVariant value = mp.read(object);
    if (mp.isEnumType()) {
        const QMetaEnum e = mp.enumerator();
        const int n = value.toInt();
        return QString::fromLatin1(e.isFlag() ? e.valueToKeys(n) : QByteArray(e.valueToKey(n)));
    }
    if (value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>().size();
    return value;
}

// The media framework's own message for a file it cannot open, as the device reports it.
inline QString frameworkMessage(const QString& path)
{
    media::MediaDevice device;
    try {
        device.open(path);
    } catch (const media::MediaError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace player_test
