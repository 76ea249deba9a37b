#include "VideoSurface.h"

#include <QPaintEvent>
#include <QPainter>

VideoSurface::VideoSurface(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void VideoSurface::setFrame(const QImage& frame)
{
    m_frame = frame;
    // Painted at once rather than on a later pass of the event loop: a frame is the only
    // thing that changed, and a pass more per frame costs more than drawing the frame.
    repaint();
}

void VideoSurface::clear()
{
    m_frame = QImage();
    update();
}

void VideoSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    if (m_frame.size() == size()) {
        painter.drawImage(event->rect().topLeft(), m_frame, event->rect());
        return;
    }
    painter.drawImage(rect(), m_frame);
}

void VideoSurface::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}
