#pragma once

#include "TMediaPlayer.h"

#include <QColor>
#include <QPoint>

class QPainter;

// The bar buttons' pictures, pixel-drawn so they stay crisp at about 28 x 25.

// Draws button's picture in colour c, centred on centre.
void drawGlyph(QPainter& p, TMediaPlayer::TMPBtnType button, QPoint centre, const QColor& c);

// The colour of an enabled button's picture when the button is coloured.
QColor glyphColour(TMediaPlayer::TMPBtnType button);
