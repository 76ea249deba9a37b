#include "TImage.h"

#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    rebuild();
}

void TImage::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    rebuild();
}

void TImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TImage::setCenter(bool center)
{
    m_center = center;
    update();
}

// The mask is made once per picture, not per paint.
void TImage::rebuild()
{
    if (m_picture.isNull()) {
        m_shown = QPixmap();
    } else if (m_transparent) {
        QImage masked = m_picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = masked.pixel(0, masked.height() - 1);
        for (int y = 0; y < masked.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
            for (int x = 0; x < masked.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
        m_shown = QPixmap::fromImage(masked);
    } else {
        m_shown = QPixmap::fromImage(m_picture);
    }
    update();
}

QRect TImage::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    if (m_stretch)
        return rect();
    QRect r(QPoint(0, 0), m_picture.size());
    if (m_center)
        r.moveCenter(rect().center());
    return r;
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_shown.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(pictureRect(), m_shown);
}
