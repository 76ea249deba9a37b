#pragma once

#include <QImage>
#include <QWidget>

// The video alone on a screen: a window of its own that paints the latest frame scaled to
// fit, its aspect kept, on black. Escape, a double-click and the window system's close ask
// to leave; so does losing the keyboard to another window (a dialog the player opens, or
// another program), which is then shown over the designed window rather than under this one.
class FullScreenView : public QWidget {
    Q_OBJECT
public:
    FullScreenView();

    // Fills the screen the given window is on.
    void showOver(QWidget* window);
    void setFrame(const QImage& frame);
    const QImage& frame() const { return m_frame; }
    // Where the frame is drawn: centred, as large as fits with its aspect kept.
    QRect pictureRect() const;

signals:
    void leaveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage m_frame;
    bool m_wasActive = false; // deactivation counts only after the view had the keyboard
};
