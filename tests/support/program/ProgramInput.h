#pragma once

// The user's ways into the program under test (Form1, Form2): the open button and its file
// dialog, the About command and the transport bar.

#include "TMediaPlayer.h"

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;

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

// Clicks the open button; when the file dialog is up (and active), runs whileShown (if any),
// then enters typed into its name box, or cancels the dialog when typed is null. Returned
// runs as soon as the command has returned, before any further event (a tick) is handled.
DialogVisit openThroughDialog(const QString& typed, const std::function<void(QFileDialog*)>& whileShown = {},
                              const std::function<void()>& returned = {});

// Opens a file through the dialog by entering its full path; true when the dialog took it.
bool open(const QString& path, const std::function<void()>& returned = {});

// Runs the About command, by Alt+A or by a click on the menu bar. Inside the modal loop,
// once the About window shows, runs whileShown, which is to close it (else the test hides
// it, never leaving a modal loop running). False when the window never showed.
bool aboutCommand(const std::function<void()>& whileShown, bool byKey = false);

// What the window manager does when a modal window closes: the player window is active
// again. The offscreen platform has no window manager.
void backToPlayer();

// Clicks a button of the player window's transport bar.
void clickBar(TMediaPlayer::TMPBtnType button);

} // namespace player_test
