#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Shows a picture. Transparent leaves out every pixel of the colour of the picture's
// bottom-left pixel, so what lies below shows there.
//
// A picture read from a file may have a drawing of itself at twice the size beside it
// (NAME@2x.png, transparent around its shapes), which is shown on screens with more than
// one device pixel per unit. Under a dark palette (a window nearer black than white), a
// transparent picture whose outer colours would not stand out 3:1 from the window is drawn
// inside a thin light rim; under a light one, what lies below shows up to its edge.
class TImage : public QWidget {
    Q_OBJECT

public:
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)

    Q_INVOKABLE explicit TImage(QWidget* parent);

    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);
    bool Center() const { return m_center; }
    void setCenter(bool center);

    // Where the picture is drawn within the control.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void becameStale();
    void rebuild();

    QImage m_picture;
    QImage m_dense;        // the drawing at twice the size, if any; read for a dense screen
    QPixmap m_shown;       // the picture as drawn, with the transparent colour masked out
    QPixmap m_shownDense;  // the same from the dense drawing
    bool m_denseSought = false;
    bool m_stale = false;  // what is shown awaits the next paint
    bool m_transparent = false;
    bool m_stretch = false;
    bool m_center = false;
};
