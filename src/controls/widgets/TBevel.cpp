#include "TBevel.h"

#include <QPainter>
#include <qdrawutil.h>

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

// Qt's shade painters draw the classic etched and bevelled look with the palette's light
// and dark, the colours clBtnHighlight and clBtnShadow stand for.
void TBevel::paintEvent(QPaintEvent*)
{
    if (m_shape == bsSpacer)
        return;
    QPainter p(this);
    const bool sunken = m_style == bsLowered;
    const int r = width() - 1;
    const int b = height() - 1;
    // A line is two pixels wide, centred between its two rows or columns.
    switch (m_shape) {
    case bsBox:
        qDrawShadePanel(&p, rect(), palette(), sunken, 1);
        break;
    case bsFrame:
        qDrawShadeRect(&p, rect(), palette(), sunken, 1, 0);
        break;
    case bsTopLine:
        qDrawShadeLine(&p, 0, 1, r, 1, palette(), sunken, 1, 0);
        break;
    case bsBottomLine:
        qDrawShadeLine(&p, 0, b, r, b, palette(), sunken, 1, 0);
        break;
    case bsLeftLine:
        qDrawShadeLine(&p, 1, 0, 1, b, palette(), sunken, 1, 0);
        break;
    case bsRightLine:
        qDrawShadeLine(&p, r, 0, r, b, palette(), sunken, 1, 0);
        break;
    case bsSpacer:
        break;
    }
}
