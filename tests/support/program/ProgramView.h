#pragma once

// What the program under test shows: the picture in the player window, and the media
// framework's own words for a file.

#include <QPoint>
#include <QString>
#include <QStringList>

class VideoSurface;

namespace player_test {

// The frame of a fixture video shown in Form1's client area, with the picture's top-left
// corner at pictureTopLeft; -1 when the row shows no bar.
int shownFrame(QPoint pictureTopLeft = QPoint(12, 100), int rowInPicture = 50);

// The video surface Form1's client area shows, or null when none is visible.
VideoSurface* shownSurface();

// What the open command may change, one line each for a readable comparison: caption,
// media and dialog file names, frame, client height, window width, gauge, timer, frame-step
// count and mode, in that order.
QStringList windowState();

// The media framework's own message for a file it cannot open, as the device reports it.
QString frameworkMessage(const QString& path);

} // namespace player_test
