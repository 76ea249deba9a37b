/*
 * Paints a value within a range as a bar, pie, needle or text, and turns clicks and steps into
 * proposed values. Changes of minimum, maximum or progress pass through rangeChanged, which clamps
 * the progress and repaints and announces only when the whole percentage changes. Input goes the
 * other way: chooseProgress emits progressChosen and leaves m_progress alone, so the gauge moves
 * once a listener calls setProgress.
 */
#include "TGauge.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

int clampProgress(int value, int min, int max)
{
    // std::clamp needs min <= max, so an empty or reversed range gives min.
    return max <= min ? min : std::clamp(value, min, max);
}

} // namespace

TGauge::TGauge(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

int TGauge::percentDone(int progress, int min, int max)
{
    if (max <= min)
        return 0;
    // 64 bits: the span of two ints times 100 does not fit in 32.
    const qint64 done = qint64(clampProgress(progress, min, max)) - min;
    // Rounded down, so 100 appears only at the maximum: 199 of 0 to 200 gives 99.
    return int(done * 100 / (qint64(max) - min));
}

void TGauge::setForeColor(const QColor& color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    invalidate();
}

void TGauge::setBackColor(const QColor& color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    invalidate();
}

void TGauge::setMinValue(int value)
{
    m_min = value;
    rangeChanged();
}

void TGauge::setMaxValue(int value)
{
    m_max = value;
    rangeChanged();
}

void TGauge::setProgress(int value)
{
    m_progress = value;
    rangeChanged();
}

void TGauge::rangeChanged()
{
    // The clamped value replaces the one asked for, so set the range first: 500 in a range of 0 to
    // 100 is kept as 100, and a later maximum of 1000 does not bring it back.
    m_progress = clampProgress(m_progress, m_min, m_max);
    const int percent = percentDone(m_progress, m_min, m_max);
    // In a range of 0 to 1000, going from 500 to 505 stays at 50 percent: the progress is stored
    // but nothing is repainted or announced.
    if (percent == m_percent)
        return;
    m_percent = percent;
    invalidate();
    // A screen reader reads the gauge as a progress bar of this percentage.
    QAccessibleValueChangeEvent event(this, percent);
    QAccessible::updateAccessibility(&event);
    emit percentChanged(percent);
}

void TGauge::setKind(TGaugeKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidate();
}

void TGauge::setShowText(bool show)
{
    if (show == m_showText)
        return;
    m_showText = show;
    invalidate();
}

void TGauge::setBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    invalidate();
}

void TGauge::invalidate()
{
    // Counts the requests, not the paints: Qt may merge several updates into one.
    ++m_redraws;
    update();
}

// The part drawn in ForeColor; the text is drawn in the other colour over it.
QPainterPath TGauge::donePath(const QRect& r) const
{
    QPainterPath done;
    switch (m_kind) {
    case gkText:
    case gkNeedle:
        // Nothing is filled for these two, so the percentage is drawn wholly in ForeColor.
        break;
    case gkHorizontalBar:
        done.addRect(QRect(r.left(), r.top(), r.width() * m_percent / 100, r.height()));
        break;
    case gkVerticalBar: {
        const int h = r.height() * m_percent / 100;
        // bottom() is the last row inside, hence the + 1: at 40 percent of 50 rows, h is 20 and
        // rows 30 to 49 are filled.
        done.addRect(QRect(r.left(), r.bottom() + 1 - h, r.width(), h));
        break;
    }
    case gkPie:
        done.moveTo(QRectF(r).center());
        // Starts at twelve o'clock, and the negative sweep runs clockwise: 25 percent is -90
        // degrees and ends at three o'clock.
        done.arcTo(QRectF(r), 90.0, -3.6 * m_percent);
        done.closeSubpath();
        break;
    }
    return done;
}

// Inside the border, where the bar is drawn.
QRect TGauge::barRect() const
{
    return m_borderStyle == bsSingle ? rect().adjusted(1, 1, -1, -1) : rect();
}

int TGauge::valueAt(QPoint p) const
{
    const QRect r = barRect();
    if (m_max <= m_min || r.isEmpty())
        return m_min;
    const bool upwards = m_kind == gkVerticalBar;
    const qint64 extent = upwards ? r.height() : r.width();
    // A vertical bar is measured from its bottom edge, as it is filled; points outside count as
    // the nearer end.
    const qint64 along = std::clamp<qint64>(upwards ? r.bottom() + 1 - p.y() : p.x() - r.left(), 0, extent);
    // 64 bits, as the product below can outgrow 32. With 200 pixels for 0 to 10, a click at 57
    // gives (1140 + 200) / 400, which is 3.
    const qint64 span = qint64(m_max) - m_min;
    // Rounded to the nearest: a click lands on the value drawn under it.
    return int(m_min + (2 * along * span + extent) / (2 * extent));
}

void TGauge::chooseProgress(int value)
{
    emit progressChosen(clampProgress(value, m_min, m_max));
}

void TGauge::stepProgress(int steps)
{
    // A twentieth of the range, rounded: 5 for 0 to 100. For 0 to 5 it comes to 0, which the next
    // line raises to 1 so that a step still moves.
    const qint64 twentieth = (qint64(m_max) - m_min + 10) / 20;
    const qint64 value = std::clamp<qint64>(m_progress + steps * std::max<qint64>(twentieth, 1), m_min, m_max);
    chooseProgress(int(value));
}

void TGauge::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_max <= m_min) {
        // Other buttons, and clicks on a gauge without a range, are left to the base class, which
        // lets the parent have them.
        QWidget::mousePressEvent(event);
        return;
    }
    chooseProgress(valueAt(event->position().toPoint()));
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    if (m_borderStyle == bsSingle) {
        p.setPen(palette().color(QPalette::WindowText));
        // A one-pixel pen draws one column and row beyond the rectangle's size, so it is shrunk to
        // stay inside.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r = barRect();
    }
    if (r.isEmpty())
        return;

    const QPainterPath done = donePath(r);
    p.fillRect(r, m_backColor);
    p.setRenderHint(QPainter::Antialiasing, m_kind == gkPie);
    p.fillPath(done, m_foreColor);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_kind == gkPie) {
        p.setPen(m_foreColor);
        p.drawEllipse(r.adjusted(0, 0, -1, -1));
    } else if (m_kind == gkNeedle) {
        // Half a turn from left to right: 0 percent points left, 50 straight up and 100 right.
        const double angle = std::numbers::pi * (1.0 - m_percent / 100.0);
        const QPointF hub(r.center().x() + 0.5, r.bottom());
        // The shorter of half the width and the height, so the needle stays inside at any angle.
        const double len = std::min(r.width() / 2.0, double(r.height()));
        p.setPen(m_foreColor);
        p.drawLine(hub, hub + QPointF(std::cos(angle) * len, -std::sin(angle) * len));
    }
    if (m_showText)
        drawPercentage(p, r, done);
}

// The percentage in BackColor over the done part and in ForeColor over the rest.
void TGauge::drawPercentage(QPainter& p, const QRect& r, const QPainterPath& done) const
{
    const QString text = QString::asprintf("%d%%", m_percent);
    QPainterPath rest;
    rest.addRect(r);
    rest = rest.subtracted(done);
    // Both passes draw the same text in the same place; the clips change its colour exactly where
    // the done part ends, even within a digit.
    p.setClipPath(done);
    p.setPen(m_backColor);
    p.drawText(r, Qt::AlignCenter, text);
    p.setClipPath(rest);
    p.setPen(m_foreColor);
    p.drawText(r, Qt::AlignCenter, text);
}
