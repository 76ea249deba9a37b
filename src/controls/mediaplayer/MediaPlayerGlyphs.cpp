#include "MediaPlayerGlyphs.h"

#include "Contrast.h"
#include "Graphics.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A triangle pointing right (dir 1) or left (dir -1): its base on the pixel column x, its tip
// h pixels away, 2h + 1 pixels tall, centred on the pixel row cy. Its edges pass between
// pixel centres, so at one device pixel per unit each row fills h - |dy| + 1 pixels.
void triangle(QPainterPath& path, int x, int cy, int h, int dir)
{
    const double base = dir > 0 ? x : x + 1;
    QPolygonF shape{{base, double(cy - h)}, {base + dir * (h + 1), cy + 0.5}, {base, double(cy + h + 1)}};
    path.addPolygon(shape);
    path.closeSubpath();
}

// Pointing up: its tip the pixel (cx, y), h + 1 rows, the last 2h + 1 pixels wide.
void triangleUp(QPainterPath& path, int cx, int y, int h)
{
    QPolygonF shape{{cx + 0.5, double(y)}, {double(cx + h + 1), double(y + h + 1)}, {double(cx - h), double(y + h + 1)}};
    path.addPolygon(shape);
    path.closeSubpath();
}

QColor designColour(TMediaPlayer::TMPBtnType button)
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

} // namespace

QPainterPath glyphPath(TMediaPlayer::TMPBtnType button, QPoint centre)
{
    const int cx = centre.x();
    const int cy = centre.y();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (button) {
    case TMediaPlayer::btPlay:
        triangle(path, cx - 2, cy, 4, 1);
        break;
    case TMediaPlayer::btPause:
        path.addRect(cx - 4, cy - 4, 3, 9);
        path.addRect(cx + 1, cy - 4, 3, 9);
        break;
    case TMediaPlayer::btStop:
        path.addRect(cx - 4, cy - 4, 9, 9);
        break;
    case TMediaPlayer::btNext: // two triangles into a bar: to the end
        triangle(path, cx - 6, cy, 4, 1);
        triangle(path, cx - 1, cy, 4, 1);
        path.addRect(cx + 4, cy - 4, 2, 9);
        break;
    case TMediaPlayer::btPrev:
        path.addRect(cx - 6, cy - 4, 2, 9);
        triangle(path, cx, cy, 4, -1);
        triangle(path, cx + 5, cy, 4, -1);
        break;
    case TMediaPlayer::btStep: // one small triangle and a bar: one step forward
        triangle(path, cx - 3, cy, 3, 1);
        path.addRect(cx + 2, cy - 3, 2, 7);
        break;
    case TMediaPlayer::btBack:
        path.addRect(cx - 3, cy - 3, 2, 7);
        triangle(path, cx + 3, cy, 3, -1);
        break;
    case TMediaPlayer::btRecord:
        path.addEllipse(QPointF(cx + 0.5, cy + 0.5), 4.5, 4.5);
        break;
    case TMediaPlayer::btEject:
        triangleUp(path, cx, cy - 4, 4);
        path.addRect(cx - 4, cy + 2, 9, 2);
        break;
    }
    return path;
}

void drawGlyph(QPainter& p, TMediaPlayer::TMPBtnType button, QPoint centre, const QColor& c)
{
    p.save();
    // One device pixel per unit: whole pixels, as drawn by hand (the record dot was always
    // smoothed). Denser: smoothed edges at the screen's own resolution.
    const bool dense = devicePixelsPerUnit(p) > 1.0;
    p.setRenderHint(QPainter::Antialiasing, dense || button == TMediaPlayer::btRecord);
    p.fillPath(glyphPath(button, centre), c);
    p.restore();
}

QColor glyphColour(TMediaPlayer::TMPBtnType button, const QColor& face)
{
    return contrast::standingOut(designColour(button), face, contrast::graphicsMinimum);
}
