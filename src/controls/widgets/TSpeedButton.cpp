/*
 * A push button that paints itself, raised or flat, with a caption or a small folder picture.
 * paintEvent() draws the frame from the pressed, checked and hover state, then shows a picture if
 * the caption is a single mapped character in a symbol font, and plain text otherwise. The enter
 * and leave handlers keep the hover flag it reads.
 */
#include "TSpeedButton.h"

#include "Contrast.h"
#include "Graphics.h"

#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

TSpeedButton::TSpeedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Clicking the button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { emit OnClick(this); });
}

void TSpeedButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

TSpeedButton::Pictograph TSpeedButton::symbolPictograph(QChar c)
{
    switch (c.unicode()) {
    case u'0': return Pictograph::ClosedFolder;
    case u'1': return Pictograph::OpenFolder;
    default: return Pictograph::None;
    }
}

// Draws the picture centred in box and leaves the painter's state as it found it. The colour
// behind the picture, face, is needed to pick an outline that stands out from it.
void TSpeedButton::drawPictograph(QPainter& p, const QRect& box, Pictograph which, bool enabled, const QColor& face)
{
    if (which == Pictograph::None)
        return;
    // Drawn on a 16-unit grid: one unit per pixel in a 25-pixel button.
    const double scale = std::max(1.0, std::min(box.width(), box.height()) / 25.0);
    // A 50-pixel box gives scale 2 and an offset of (50 - 32) / 2 = 9; below 25 pixels the scale
    // stays 1. The offset is cut to whole pixels, and translating comes before scaling so that it
    // is not scaled itself.
    p.save();
    p.translate(box.x() + int((box.width() - 16 * scale) / 2), box.y() + int((box.height() - 16 * scale) / 2));
    p.scale(scale, scale);
    // One device pixel per unit: hairlines on whole pixels. Denser screens: lines a unit wide,
    // smoothed, at the screen's resolution.
    const bool dense = devicePixelsPerUnit(p) > 1.0;
    p.setRenderHint(QPainter::Antialiasing, dense);
    // A pen of width 0 is cosmetic: it stays one pixel wide however far the painter is scaled.
    const double line = dense ? 1.0 : 0.0;

    const QColor outline = enabled ? contrast::standingOut(QColor(0x40, 0x30, 0x00), face, contrast::graphicsMinimum)
                                   : QColor(0x80, 0x80, 0x80);
    const QColor back = enabled ? QColor(0xe0, 0xb0, 0x20) : QColor(0xc0, 0xc0, 0xc0);
    const QColor front = enabled ? QColor(0xff, 0xe0, 0x60) : QColor(0xe0, 0xe0, 0xe0);
    p.setPen(QPen(outline, line));

    // The back of the folder with its tab.
    QPainterPath body;
    // The half-unit coordinates are pixel centres at scale 1, which keeps one-pixel lines from
    // straddling two pixels.
    body.moveTo(1.5, 2.5);
    body.lineTo(6.5, 2.5);
    body.lineTo(7.5, 3.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 13.5);
    body.lineTo(1.5, 13.5);
    body.closeSubpath();

    if (which == Pictograph::ClosedFolder) {
        p.setBrush(front);
        p.drawPath(body);
        p.setPen(QPen(back, line));
        p.drawLine(QPointF(2.5, 5.5), QPointF(13.5, 5.5)); // the tab's fold
        p.setPen(QPen(Qt::white, line));
        p.drawLine(QPointF(2.5, 4.5), QPointF(6.5, 4.5));
    } else {
        // The body takes the darker colour here, because it is the inside of the folder seen
        // behind the lighter flap.
        p.setBrush(back);
        p.drawPath(body);
        // The front flap, tipped open towards the viewer.
        QPainterPath flap;
        flap.moveTo(1.5, 13.5);
        flap.lineTo(4.5, 7.5);
        flap.lineTo(16.5, 7.5);
        flap.lineTo(13.5, 13.5);
        flap.closeSubpath();
        p.setBrush(front);
        p.drawPath(flap);
    }
    p.restore();
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool sunken = isDown() || isChecked();
    // A flat button has no frame at rest. It gets a thin one while pressed or checked, or under
    // the mouse if enabled.
    if (!m_flat)
        qDrawWinButton(&p, rect(), palette(), sunken, &palette().brush(QPalette::Button));
    else if (sunken || (m_hover && isEnabled()))
        qDrawShadePanel(&p, rect(), palette(), sunken, 1);

    // The content moves one pixel down and right with the sunken frame, so that it seems pressed
    // in.
    const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);
    const QString caption = text();
    // In any other font "0" and "1" are ordinary captions and are drawn as text, as are characters
    // without a picture.
    if (caption.size() == 1 && hasSymbolFont(this)) {
        const Pictograph which = symbolPictograph(caption.at(0));
        if (which != Pictograph::None) {
            drawPictograph(p, rect().translated(shift), which, isEnabled(), palette().color(QPalette::Button));
            return;
        }
    }
    const QRect content = rect().adjusted(2, 2, -2, -2).translated(shift);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
}

void TSpeedButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    // Only the flat look depends on hovering, so a raised button needs no repaint here.
    if (m_flat)
        update();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    if (m_flat)
        update();
    QAbstractButton::leaveEvent(event);
}
