#pragma once

#include "TMediaPlayer.h"

#include <QColor>
#include <QPoint>

class QPainter;
class QPainterPath;

// The bar buttons' pictures, as vector shapes on the pixel grid of a 28 x 25 button: at one
// device pixel per unit they fill whole pixels, as drawn by hand; on denser screens they are
// drawn at the screen's resolution, smoothed, rather than as enlarged pixels.

// The button's picture with its centre at centre, in the bar's units.
QPainterPath glyphPath(TMediaPlayer::TMPBtnType button, QPoint centre);

// Draws button's picture in colour c, centred on centre.
void drawGlyph(QPainter& p, TMediaPlayer::TMPBtnType button, QPoint centre, const QColor& c);

// The colour of an enabled button's picture when the button is coloured: the button's own
// hue, lightened or darkened as far as needed to stand out 3:1 from the face it is drawn on.
QColor glyphColour(TMediaPlayer::TMPBtnType button, const QColor& face);
