#include "TImage.h"

#include "Contrast.h"
#include "Graphics.h"

#include <QEvent>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

QImage withoutKeyColour(const QImage& picture)
{
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = masked.pixel(0, masked.height() - 1);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return masked;
}

// The drawing at twice the size beside the file the picture was read from.
QImage denseDrawing(const QImage& picture)
{
    const QString source = picture.text(QStringLiteral("Source"));
    if (source.isEmpty())
        return {};
    const QFileInfo file(source);
    QImage dense(file.path() + u'/' + file.completeBaseName() + QStringLiteral("@2x.png"));
    if (dense.size() != picture.size() * 2)
        return {};
    return dense.convertToFormat(QImage::Format_ARGB32);
}

// The dense drawing as an opaque picture shows it: on the picture's key colour.
QImage onKeyColour(const QImage& dense, const QImage& picture)
{
    QImage out(dense.size(), QImage::Format_RGB32);
    out.fill(picture.pixel(0, picture.height() - 1));
    QPainter p(&out);
    p.drawImage(0, 0, dense);
    return out;
}

// Whether a shown pixel borders on a left-out one, where the background meets the picture.
bool atEdge(const QImage& masked, int x, int y)
{
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= masked.width() || ny >= masked.height() || qAlpha(masked.pixel(nx, ny)) == 0)
            return true;
    }
    return false;
}

bool edgeStandsOut(const QImage& masked, const QColor& background)
{
    for (int y = 0; y < masked.height(); ++y)
        for (int x = 0; x < masked.width(); ++x)
            if (qAlpha(masked.pixel(x, y)) == 255 && atEdge(masked, x, y)
                && contrast::ratio(QColor(masked.pixel(x, y)), background) < contrast::graphicsMinimum)
                return false;
    return true;
}

// A window white stands out from more than black does: pictures made for a light one may
// vanish into it. (Its text colour may be the form's own, fixed when it was loaded.)
bool darkPalette(const QPalette& palette)
{
    return contrast::plainOpposite(palette.color(QPalette::Window)) == QColor(Qt::white);
}

// The picture over its own outline, widened by width pixels, in colour.
QImage rimmed(const QImage& picture, int width, const QColor& colour)
{
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            int alpha = 0;
            for (int dy = -width; dy <= width; ++dy)
                for (int dx = -width; dx <= width; ++dx)
                    if (picture.rect().contains(x + dx, y + dy))
                        alpha = std::max(alpha, qAlpha(picture.pixel(x + dx, y + dy)));
            QColor c = colour;
            c.setAlpha(alpha);
            out.setPixelColor(x, y, c);
        }
    }
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

} // namespace

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_dense = QImage();
    m_denseSought = false;
    becameStale();
}

void TImage::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    becameStale();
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

// What is shown is made on the first paint after a change, so a form that is loaded but
// not shown (or shown on no dense screen) does not pay for it.
void TImage::becameStale()
{
    m_stale = true;
    update();
}

// The mask and the rim are made once per picture and palette, not per paint.
void TImage::rebuild()
{
    m_stale = false;
    m_shown = QPixmap();
    m_shownDense = QPixmap();
    if (m_picture.isNull())
        return;
    if (!m_transparent) {
        m_shown = QPixmap::fromImage(m_picture);
        if (!m_dense.isNull())
            m_shownDense = QPixmap::fromImage(onKeyColour(m_dense, m_picture));
        return;
    }
    const QImage masked = withoutKeyColour(m_picture);
    const QColor background = palette().color(QPalette::Window);
    if (!darkPalette(palette()) || edgeStandsOut(masked, background)) {
        m_shown = QPixmap::fromImage(masked);
        if (!m_dense.isNull())
            m_shownDense = QPixmap::fromImage(m_dense);
    } else {
        const QColor rim = contrast::plainOpposite(background);
        m_shown = QPixmap::fromImage(rimmed(masked, 1, rim));
        if (!m_dense.isNull())
            m_shownDense = QPixmap::fromImage(rimmed(m_dense, 2, rim));
    }
    m_shownDense.setDevicePixelRatio(2);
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
    if (m_picture.isNull())
        return;
    QPainter p(this);
    const bool denseScreen = devicePixelsPerUnit(p) > 1.0;
    if (denseScreen && !m_denseSought) {
        m_dense = denseDrawing(m_picture);
        m_denseSought = true;
        m_stale = true;
    }
    if (m_stale)
        rebuild();
    const bool dense = denseScreen && !m_shownDense.isNull();
    if (dense)
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(pictureRect(), dense ? m_shownDense : m_shown);
}

void TImage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        becameStale();
    QWidget::changeEvent(event);
}
