#pragma once

#include <QImage>
#include <QWidget>

// Draws the latest video frame of a media-player control inside its Display. The frame is
// drawn unscaled when it has the surface's size and scaled into the surface otherwise. It
// paints every pixel it owns, so nothing behind it is painted first.
class VideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit VideoSurface(QWidget* parent);

    // Keeps the image as given (it shares the decoder's buffer) and repaints only this
    // surface, at once when it is shown.
    void setFrame(const QImage& frame);
    void clear();
    const QImage& frame() const { return m_frame; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_frame;
};
