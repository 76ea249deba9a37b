#include "TMediaPlayer.h"

#include "Contrast.h"
#include "MediaPlayerAccessibility.h"
#include "MediaPlayerGlyphs.h"
#include "MediaTransport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <array>

// The bar: buttons of equal width side by side in a fixed order, a dotted focus mark that
// Left and Right move, presses by mouse, Space and Enter.

namespace {

using Btn = TMediaPlayer::TMPBtnType;

// The bar's order, left to right.
constexpr std::array<Btn, 9> buttonOrder{
    TMediaPlayer::btPlay, TMediaPlayer::btPause, TMediaPlayer::btStop,
    TMediaPlayer::btNext, TMediaPlayer::btPrev, TMediaPlayer::btStep,
    TMediaPlayer::btBack, TMediaPlayer::btRecord, TMediaPlayer::btEject,
};

} // namespace

void TMediaPlayer::setVisibleButtons(TMPBtnTypes buttons)
{
    m_visible = buttons & allButtons;
    const auto shown = shownButtons();
    if (!shown.isEmpty() && !shown.contains(m_focused))
        moveFocusMark(shown.first());
    update();
}

void TMediaPlayer::setEnabledButtons(TMPBtnTypes buttons)
{
    // With AutoEnable on, the next change of mode derives the set again.
    m_transport->setEnabledButtons(buttons);
    update();
}

void TMediaPlayer::setColoredButtons(TMPBtnTypes buttons)
{
    m_colored = buttons & allButtons;
    update();
}

void TMediaPlayer::onEnabledButtonsChanged(TMPBtnTypes changed)
{
    accessibility::buttonsEnabledChanged(this, changed);
    update();
}

void TMediaPlayer::moveFocusMark(TMPBtnType button)
{
    if (button == m_focused)
        return;
    m_focused = button;
    accessibility::focusMarkMoved(this);
}

QList<TMediaPlayer::TMPBtnType> TMediaPlayer::shownButtons() const
{
    QList<TMPBtnType> shown;
    for (Btn b : buttonOrder)
        if (m_visible.testFlag(b))
            shown.append(b);
    return shown;
}

QRect TMediaPlayer::buttonRect(TMPBtnType button) const
{
    const auto shown = shownButtons();
    const auto i = shown.indexOf(button);
    if (i < 0)
        return {};
    const auto n = shown.size();
    const int left = int(i * width() / n);
    const int right = int((i + 1) * width() / n);
    return QRect(left, 0, right - left, height());
}

int TMediaPlayer::buttonAt(QPoint p) const
{
    const auto shown = shownButtons();
    for (int i = 0; i < shown.size(); ++i)
        if (buttonRect(shown[i]).contains(p))
            return i;
    return -1;
}

void TMediaPlayer::press(TMPBtnType button)
{
    if (isEnabled())
        m_transport->press(button);
}

QSize TMediaPlayer::sizeHint() const
{
    return QSize(28 * std::max<qsizetype>(1, shownButtons().size()), 25);
}

void TMediaPlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto shown = shownButtons();
    if (shown.isEmpty()) {
        p.fillRect(rect(), palette().button());
        return;
    }
    // The form's text colour is fixed when its data is loaded; against a face of another
    // palette it is made to stand out as the coloured glyphs are.
    const QColor face = palette().color(QPalette::Button);
    const QColor text = contrast::standingOut(palette().color(QPalette::ButtonText), face, contrast::graphicsMinimum);
    for (int i = 0; i < shown.size(); ++i) {
        const Btn b = shown[i];
        const QRect r = buttonRect(b);
        const bool down = i == m_pressedIndex && m_pressedInside;
        const bool enabled = isEnabled() && EnabledButtons().testFlag(b);
        qDrawWinButton(&p, r, palette(), down, &palette().brush(QPalette::Button));
        QPoint centre = r.center();
        if (down)
            centre += QPoint(1, 1);
        if (enabled) {
            drawGlyph(p, b, centre, m_colored.testFlag(b) ? glyphColour(b, face) : text);
        } else {
            // Disabled: grey, embossed on a light shadow.
            drawGlyph(p, b, centre + QPoint(1, 1), palette().color(QPalette::Light));
            drawGlyph(p, b, centre, palette().color(QPalette::Dark));
        }
        if (hasFocus() && b == m_focused) {
            QPen pen(text, 1, Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(3, 3, -4, -4));
        }
    }
}

void TMediaPlayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int i = buttonAt(event->position().toPoint());
    if (i < 0)
        return;
    const Btn b = shownButtons().at(i);
    moveFocusMark(b);
    if (isEnabled() && EnabledButtons().testFlag(b)) {
        m_pressedIndex = i;
        m_pressedInside = true;
    }
    update();
}

void TMediaPlayer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedIndex < 0)
        return;
    const bool inside = buttonAt(event->position().toPoint()) == m_pressedIndex;
    if (inside != m_pressedInside) {
        m_pressedInside = inside;
        update();
    }
}

void TMediaPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressedIndex < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int i = m_pressedIndex;
    const bool inside = buttonAt(event->position().toPoint()) == i;
    m_pressedIndex = -1;
    m_pressedInside = false;
    update();
    if (inside)
        press(shownButtons().at(i));
}

void TMediaPlayer::keyPressEvent(QKeyEvent* event)
{
    const auto shown = shownButtons();
    const auto i = shown.indexOf(m_focused);
    switch (event->key()) {
    case Qt::Key_Left:
        if (i > 0)
            moveFocusMark(shown[i - 1]);
        update();
        return;
    case Qt::Key_Right:
        if (i >= 0 && i + 1 < shown.size())
            moveFocusMark(shown[i + 1]);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (i >= 0)
            press(m_focused);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The focus goes to the bar as a whole; a screen reader is told which button has it, after
// Qt has announced the bar itself (which it does once this handler has returned).
void TMediaPlayer::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    QMetaObject::invokeMethod(this, [this] { accessibility::focusMarkMoved(this); }, Qt::QueuedConnection);
}

void TMediaPlayer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}
