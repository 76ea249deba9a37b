/*
 * Reads frame numbers off pictures by scanning one row for the moving bar; both shorter forms end
 * in the same scan.
 */
#include "FrameReader.h"

#include <algorithm>

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace testkit {

int frameIndex(const QImage& image, QPoint pictureTopLeft, int rowInPicture)
{
    const int y = pictureTopLeft.y() + rowInPicture;
    if (y < 0 || y >= image.height())
        return -1;
    // Columns count from the picture's corner, not the image's: corner 10 and bar at 24 give (24 -
    // 10 + 2) / 5 = 3.
    for (int x = std::max(0, pictureTopLeft.x()); x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) > 128)
            return (x - pictureTopLeft.x() + 2) / 5;
    return -1;
}

int frameIndex(const QImage& frame)
{
    return frameIndex(frame, QPoint(0, 0), frame.height() / 2);
}

int frameShownIn(QWidget* widget, QPoint pictureTopLeft, int rowInPicture)
{
    return frameIndex(widget->grab().toImage(), pictureTopLeft, rowInPicture);
}

} // namespace testkit
