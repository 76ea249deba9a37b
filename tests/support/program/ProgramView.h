#pragma once

// What the program under test shows: the picture in the player window, and the media
// framework's own words for a file.

#include <QPoint>
#include <QString>

class VideoSurface;

namespace player_test {

// The frame of a fixture video shown in Form1's client area, with the picture's top-left
// corner at pictureTopLeft; -1 when the row shows no bar.
int shownFrame(QPoint pictureTopLeft = QPoint(12, 100), int rowInPicture = 50);

// The video surface Form1's client area shows, or null when none is visible.
VideoSurface* shownSurface();

// The media framework's own message for a file it cannot open, as the device reports it.
QString frameworkMessage(const QString& path);

} // namespace player_test
