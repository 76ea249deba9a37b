/*
 * A text label that measures and paints its caption with the same flags, so the fitted box and the
 * drawn text agree. Setters store their value and ask for a repaint; those that can alter the
 * text's extent also go through adjustBounds(), which does nothing while AutoSize is off.
 */
#include "TLabel.h"

#include "Graphics.h"

#include <QEvent>
#include <QPainter>

TLabel::TLabel(QWidget* parent)
    : QWidget(parent)
    , m_color(colorFromName(QStringLiteral("clBtnFace")))
{
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::setCaption(const QString& caption)
{
    m_caption = caption;
    adjustBounds();
    update();
}

void TLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustBounds();
}

void TLabel::setShowAccelChar(bool show)
{
    m_showAccelChar = show;
    adjustBounds();
    update();
}

void TLabel::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    adjustBounds();
    update();
}

// Alignment and layout only move the text inside the box, so unlike the wrap and accelerator
// setters this needs no new fit.
void TLabel::setAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TLabel::setLayout(TTextLayout layout)
{
    m_layout = layout;
    update();
}

int TLabel::textFlags() const
{
    int flags = m_showAccelChar ? Qt::TextShowMnemonic : 0;
    flags |= m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    switch (m_alignment) {
    case taLeftJustify: flags |= Qt::AlignLeft; break;
    case taRightJustify: flags |= Qt::AlignRight; break;
    case taCenter: flags |= Qt::AlignHCenter; break;
    }
    switch (m_layout) {
    case tlTop: flags |= Qt::AlignTop; break;
    case tlCenter: flags |= Qt::AlignVCenter; break;
    case tlBottom: flags |= Qt::AlignBottom; break;
    }
    return flags;
}

void TLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    // With word wrap the present width is the limit and only the height is fitted: a label 80 wide
    // stays 80 and grows downwards. Without it the box takes both dimensions from the text.
    const QRect limit(0, 0, m_wordWrap ? width() : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect needed = fontMetrics().boundingRect(limit, textFlags(), m_caption);
    resize(m_wordWrap ? width() : needed.width(), needed.height());
}

void TLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        adjustBounds();
    QWidget::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_color);
    // The Active group is named outright, so an enabled label keeps its colour when its window
    // loses activation.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect(), textFlags(), m_caption);
}
