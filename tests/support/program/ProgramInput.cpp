#include "ProgramInput.h"

#include "FileDialogInput.h"
#include "Menus.h"
#include "Poll.h"
#include "TSpeedButton.h"
#include "Unit_about.h"
#include "Unit_v.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace player_test {

using testkit::shownFileDialog;

namespace {

// Answers the dialog with text in its name box until it takes it or refuses it (then its
// warning is dismissed and the dialog cancelled). While the dialog still reads its first
// folder, Return can take it to that folder instead; a person then enters the text again.
void answer(QFileDialog* dialog, const QString& text, DialogVisit& visit)
{
    QPointer<QFileDialog> guard(dialog);
    const QDeadlineTimer deadline(10000);
    while (guard && guard->isVisible() && !deadline.hasExpired()) {
        // Return either closes the dialog or brings up a warning box over it (not to be
        // mistaken for the error box of an open that failed once the dialog has gone).
        QTimer::singleShot(0, qApp, [&visit, guard] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && guard && box->parentWidget() == guard.data()) {
                visit.refusal = box->text();
                box->button(QMessageBox::Ok)->click();
                if (guard)
                    guard->reject();
            }
        });
        testkit::enterInNameBox(guard, text);
        // Still up: the dialog went to its folder; enter the text again once it has.
        testkit::waitFor([&] { return !guard || !guard->isVisible(); }, 50);
    }
    if (guard && guard->isVisible()) {
        visit.refusal = QStringLiteral("the dialog did not take ") + text;
        guard->reject();
    }
}

void record(QFileDialog* dialog, DialogVisit& visit)
{
    visit.shown = true;
    visit.nameBox = testkit::nameBox(dialog)->text();
    visit.directory = dialog->directory().absolutePath();
    visit.filters = dialog->nameFilters();
    visit.selectedFilter = dialog->selectedNameFilter();
    visit.title = dialog->windowTitle();
}

} // namespace

DialogVisit openThroughDialog(const QString& typed, const std::function<void(QFileDialog*)>& whileShown,
                              const std::function<void()>& returned, OpenBy by)
{
    DialogVisit visit;
    QPointer<QTimer> poll = testkit::when([] { return shownFileDialog() != nullptr; }, [&] {
        QFileDialog* dialog = shownFileDialog();
        record(dialog, visit);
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
    if (by == OpenBy::Key) // to whatever has the focus, as a person's key press goes
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Form1, Qt::Key_O, Qt::ControlModifier);
    else
        QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    if (returned)
        returned();
    delete poll.data(); // the dialog never came
    backToPlayer();
    return visit;
}

bool open(const QString& path, const std::function<void()>& returned, OpenBy by)
{
    const DialogVisit visit = openThroughDialog(path, {}, returned, by);
    return visit.shown && visit.refusal.isEmpty();
}

bool aboutCommand(const std::function<void()>& whileShown, bool byKey)
{
    bool shown = false;
    QPointer<QTimer> poll = testkit::when([] { return Form2->isVisible(); }, [&] {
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

void backToPlayer()
{
    if (Form1->isVisible() && !Form1->isActiveWindow() && !QApplication::activeModalWidget()) {
        Form1->activateWindow();
        if (!QTest::qWaitForWindowActive(Form1))
            qWarning("the player window did not become active again");
    }
}

void clickBar(TMediaPlayer::TMPBtnType button)
{
    const QRect r = Form1->MediaPlayer1->buttonRect(button);
    QTest::mouseClick(Form1->MediaPlayer1, Qt::LeftButton, {}, r.center());
}

DropVisit dropOnWindow(const QMimeData& data, QPoint at, Qt::DropActions offered, const std::function<void()>& beforeDrop)
{
    QWindow* window = Form1->windowHandle();
    const QPoint pos = Form1->clientArea()->mapTo(Form1, at);
    DropVisit visit;
    QDragEnterEvent enter(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    visit.enterTaken = enter.isAccepted();
    QDragMoveEvent move(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(visit.enterTaken);
    QCoreApplication::sendEvent(window, &move);
    visit.moveTaken = move.isAccepted();
    visit.moveAction = move.dropAction();
    if (beforeDrop)
        beforeDrop();
    QDropEvent drop(pos, offered, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    visit.dropTaken = drop.isAccepted();
    return visit;
}

} // namespace player_test
