#pragma once

// The user's ways into the program under test (Form1, Form2): the open button and its file
// dialog, the About command and the transport bar.

#include "TMediaPlayer.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QMimeData;

namespace player_test {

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

// How the user runs the open command: a click on the open button, or Ctrl+O on the window.
enum class OpenBy { Click, Key };

// Runs the open command; when the file dialog is up (and active), runs whileShown (if any),
// then enters typed into its name box, or cancels the dialog when typed is null. Returned
// runs as soon as the command has returned, before any further event (a tick) is handled.
DialogVisit openThroughDialog(const QString& typed, const std::function<void(QFileDialog*)>& whileShown = {},
                              const std::function<void()>& returned = {}, OpenBy by = OpenBy::Click);

// Opens a file through the dialog by entering its full path; true when the dialog took it.
bool open(const QString& path, const std::function<void()>& returned = {}, OpenBy by = OpenBy::Click);

// Runs the About command, by Alt+A or by a click on the menu bar. Inside the modal loop,
// once the About window shows, runs whileShown, which is to close it (else the test hides
// it, never leaving a modal loop running). False when the window never showed.
bool aboutCommand(const std::function<void()>& whileShown, bool byKey = false);

// What the window manager does when a modal window closes: the player window is active
// again. The offscreen platform has no window manager.
void backToPlayer();

// Clicks a button of the player window's transport bar.
void clickBar(TMediaPlayer::TMPBtnType button);

// What a drag over the player window met: whether the window took it as the drag entered
// and as it moved (the cursor shows whether it can drop), and whether it took the drop.
struct DropVisit {
    bool enterTaken = false;
    bool moveTaken = false;
    Qt::DropAction moveAction = Qt::IgnoreAction;
    bool dropTaken = false;
};

// Drags data onto Form1's window at a point of its client area and lets go, as the window
// system hands a drag from another program to the window: enter, move, drop. The drop is
// sent even when the drag was refused, which a window system would not do, so that a
// refusal must hold in the drop as well. beforeDrop runs between the move and the drop, as
// the world may change while the user drags.
DropVisit dropOnWindow(const QMimeData& data, QPoint at = QPoint(100, 60),
                       Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                       const std::function<void()>& beforeDrop = {});

} // namespace player_test
