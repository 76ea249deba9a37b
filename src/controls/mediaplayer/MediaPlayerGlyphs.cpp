#include "MediaPlayerGlyphs.h"

#include <QPainter>

#include <cstdlib>

namespace {

// A solid triangle pointing right (dir 1) or left (dir -1): its base column at x, its tip
// h pixels away, 2h + 1 pixels tall, centred on cy.
void triangle(QPainter& p, int x, int cy, int h, int dir, const QColor& c)
{
    for (int dy = -h; dy <= h; ++dy) {
        const int w = h - std::abs(dy) + 1;
        p.fillRect(dir > 0 ? x : x - w + 1, cy + dy, w, 1, c);
    }
}

void triangleUp(QPainter& p, int cx, int y, int h, const QColor& c)
{
    for (int row = 0; row <= h; ++row)
        p.fillRect(cx - row, y + row, 2 * row + 1, 1, c);
}

} // namespace

void drawGlyph(QPainter& p, TMediaPlayer::TMPBtnType button, QPoint centre, const QColor& c)
{
    const int cx = centre.x();
    const int cy = centre.y();
    switch (button) {
    case TMediaPlayer::btPlay:
        triangle(p, cx - 2, cy, 4, 1, c);
        break;
    case TMediaPlayer::btPause:
        p.fillRect(cx - 4, cy - 4, 3, 9, c);
        p.fillRect(cx + 1, cy - 4, 3, 9, c);
        break;
    case TMediaPlayer::btStop:
        p.fillRect(cx - 4, cy - 4, 9, 9, c);
        break;
    case TMediaPlayer::btNext: // two triangles into a bar: to the end
        triangle(p, cx - 6, cy, 4, 1, c);
        triangle(p, cx - 1, cy, 4, 1, c);
        p.fillRect(cx + 4, cy - 4, 2, 9, c);
        break;
    case TMediaPlayer::btPrev:
        p.fillRect(cx - 6, cy - 4, 2, 9, c);
        triangle(p, cx, cy, 4, -1, c);
        triangle(p, cx + 5, cy, 4, -1, c);
        break;
    case TMediaPlayer::btStep: // one small triangle and a bar: one step forward
        triangle(p, cx - 3, cy, 3, 1, c);
        p.fillRect(cx + 2, cy - 3, 2, 7, c);
        break;
    case TMediaPlayer::btBack:
        p.fillRect(cx - 3, cy - 3, 2, 7, c);
        triangle(p, cx + 3, cy, 3, -1, c);
        break;
    case TMediaPlayer::btRecord:
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(cx + 0.5, cy + 0.5), 4.5, 4.5);
        p.restore();
        break;
    case TMediaPlayer::btEject:
        triangleUp(p, cx, cy - 4, 4, c);
        p.fillRect(cx - 4, cy + 2, 9, 2, c);
        break;
    }
}

QColor glyphColour(TMediaPlayer::TMPBtnType button)
{
    switch (button) {
    case TMediaPlayer::btPlay: return QColor(0, 128, 0);
    case TMediaPlayer::btPause: return QColor(160, 128, 0);
    case TMediaPlayer::btStop: return QColor(160, 0, 0);
    case TMediaPlayer::btNext:
    case TMediaPlayer::btPrev: return QColor(0, 0, 128);
    case TMediaPlayer::btStep:
    case TMediaPlayer::btBack: return QColor(0, 96, 128);
    case TMediaPlayer::btRecord: return QColor(192, 0, 0);
    case TMediaPlayer::btEject: return QColor(0, 0, 0);
    }
    return Qt::black;
}
