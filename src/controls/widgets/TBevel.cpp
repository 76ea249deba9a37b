/*
 * Draws one-pixel lines in a shadow and a highlight colour, which together look like a sunken or
 * raised edge. The shape picks the edges and the style decides which colour goes on which side;
 * the setters only store these and schedule the paint that reads them.
 */
#include "TBevel.h"

#include "Graphics.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Clicks go to what lies inside the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::setShape(TBevelShape shape)
{
    m_shape = shape;
    update();
}

void TBevel::setStyle(TBevelStyle style)
{
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    if (m_shape == bsSpacer)
        return;
    QPainter p(this);
    const QColor shadow = colorFromName(QStringLiteral("clBtnShadow"));
    const QColor light = colorFromName(QStringLiteral("clBtnHighlight"));
    // Lowered: dark on the top and left, light on the bottom and right; raised: swapped.
    const QColor topLeft = m_style == bsLowered ? shadow : light;
    const QColor bottomRight = m_style == bsLowered ? light : shadow;
    // drawLine includes both end points, so a width of 100 ends at column 99.
    const int r = width() - 1;
    const int b = height() - 1;

    // The second colour is drawn last and so takes the top right and bottom left corners, which
    // both pairs of lines share.
    auto box = [&p](int left, int top, int right, int bottom, const QColor& tl, const QColor& br) {
        p.setPen(tl);
        p.drawLine(left, top, right, top);
        p.drawLine(left, top, left, bottom);
        p.setPen(br);
        p.drawLine(right, top, right, bottom);
        p.drawLine(left, bottom, right, bottom);
    };

    switch (m_shape) {
    case bsBox:
        box(0, 0, r, b, topLeft, bottomRight);
        break;
    case bsFrame:
        // An etched groove: two nested outlines, each the other's colours.
        box(1, 1, r, b, bottomRight, bottomRight);
        // Lies one pixel up and left of the first outline and wins where they cross, as at (r - 1,
        // 1).
        box(0, 0, r - 1, b - 1, topLeft, topLeft);
        break;
    case bsTopLine:
        p.setPen(topLeft);
        // Lowered, this is a dark row with a light one right below it.
        p.drawLine(0, 0, r, 0);
        p.setPen(bottomRight);
        p.drawLine(0, 1, r, 1);
        break;
    case bsBottomLine:
        p.setPen(topLeft);
        // With a height of 20 the two lines fill rows 18 and 19.
        p.drawLine(0, b - 1, r, b - 1);
        p.setPen(bottomRight);
        p.drawLine(0, b, r, b);
        break;
    case bsLeftLine:
        p.setPen(topLeft);
        p.drawLine(0, 0, 0, b);
        p.setPen(bottomRight);
        p.drawLine(1, 0, 1, b);
        break;
    case bsRightLine:
        p.setPen(topLeft);
        p.drawLine(r - 1, 0, r - 1, b);
        p.setPen(bottomRight);
        p.drawLine(r, 0, r, b);
        break;
    case bsSpacer:
        // Already left at the top; listed so that the switch names each shape.
        break;
    }
}
