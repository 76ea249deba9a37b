#pragma once

#include <QPoint>

class QImage;
class QWidget;

namespace testkit {

// Every fixture video shows a white bar on black that moves 5 pixels right per frame: in
// frame n its first column is 5n pixels into the picture. These read n from one row of the
// picture (the first column brighter than mid-grey, + 2 for JPEG's blur, / 5); -1 when the
// row shows no bar or lies outside the image.
int frameIndex(const QImage& image, QPoint pictureTopLeft, int rowInPicture);

// The same in a frame as the media device delivers it, across its middle row.
int frameIndex(const QImage& frame);

// The frame a widget shows with the picture's top-left corner at pictureTopLeft, read from
// a grab of the widget.
int frameShownIn(QWidget* widget, QPoint pictureTopLeft, int rowInPicture);

} // namespace testkit
