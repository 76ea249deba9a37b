#pragma once

#include "MediaPlayerTypes.h"
#include "TRect.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FullScreenView;
class MediaTransport;
class VideoSurface;

// The media-player control: a bar of transport buttons over one media device.
//
// The transport (MediaTransport) holds the operations and rules over the device, without a
// widget; the control is its bar and the video surface. TMediaPlayer.cpp holds the
// control's properties and the picture; MediaPlayerFullScreen.cpp the picture alone on the
// screen; MediaPlayerBar.cpp the bar itself (layout, painting, focus mark, mouse and keys);
// MediaPlayerGlyphs the buttons' pictures;
// MediaPlayerAccessibility what screen readers learn about the bar.
//
// Positions, lengths and Frames are in the device's default time format (frames for media
// with a picture, milliseconds otherwise). Operations on the media throw EMCIDeviceError;
// a press of a bar button reports its error through the application's error box instead,
// as do failures the device reports later while the media runs.
//
// An open that fails for want of plug-ins names them; where the desktop has GStreamer's
// plug-in installer, its error offers to install them, and pluginsInstalled says when that
// is done and the file that failed is still the one named. An open that plays some streams
// of a file and not another for want of a plug-in reports the same error once, through
// the application's error box, and the same signal follows an install.
//
// DeviceType is kept for form data; whatever its value, the device is chosen from the
// file's content. Modes mpRecording, mpSeeking and mpOpen are never reported. The Record
// and Eject buttons have no action on files and are never enabled by AutoEnable.
class TMediaPlayer : public QWidget, public MediaPlayerTypes {
    Q_OBJECT
    Q_CLASSINFO("Windowed", "true")

public:
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(MediaPlayerTypes::TMPDeviceTypes DeviceType READ DeviceType WRITE setDeviceType)
    Q_PROPERTY(bool AutoEnable READ AutoEnable WRITE setAutoEnable)
    Q_PROPERTY(bool AutoOpen READ AutoOpen WRITE setAutoOpen)
    Q_PROPERTY(bool AutoRewind READ AutoRewind WRITE setAutoRewind)
    Q_PROPERTY(MediaPlayerTypes::TMPBtnTypes VisibleButtons READ VisibleButtons WRITE setVisibleButtons)
    Q_PROPERTY(MediaPlayerTypes::TMPBtnTypes EnabledButtons READ EnabledButtons WRITE setEnabledButtons)
    Q_PROPERTY(MediaPlayerTypes::TMPBtnTypes ColoredButtons READ ColoredButtons WRITE setColoredButtons)
    Q_PROPERTY(QWidget* Display READ Display WRITE setDisplay STORED false)
    Q_PROPERTY(int Frames READ Frames WRITE setFrames STORED false)
    Q_PROPERTY(int Length READ Length STORED false)
    Q_PROPERTY(int Position READ Position WRITE setPosition STORED false)
    Q_PROPERTY(MediaPlayerTypes::TMPModes Mode READ Mode STORED false)

    Q_INVOKABLE explicit TMediaPlayer(QWidget* parent);
    ~TMediaPlayer() override;

    // The buttons enabled by AutoEnable in a mode: MediaTransport's one table.
    static TMPBtnTypes autoEnabledButtons(TMPModes mode, bool hasPicture);

    QString FileName() const;
    void setFileName(const QString& name);
    TMPDeviceTypes DeviceType() const { return m_deviceType; }
    void setDeviceType(TMPDeviceTypes type) { m_deviceType = type; }
    bool AutoEnable() const;
    void setAutoEnable(bool on);
    bool AutoOpen() const { return m_autoOpen; }
    void setAutoOpen(bool on);
    bool AutoRewind() const;
    void setAutoRewind(bool on);
    TMPBtnTypes VisibleButtons() const { return m_visible; }
    void setVisibleButtons(TMPBtnTypes buttons);
    TMPBtnTypes EnabledButtons() const;
    void setEnabledButtons(TMPBtnTypes buttons);
    TMPBtnTypes ColoredButtons() const { return m_colored; }
    void setColoredButtons(TMPBtnTypes buttons);
    QWidget* Display() const { return m_display; }
    void setDisplay(QWidget* display);
    int Frames() const;
    void setFrames(int frames);
    int Length() const;
    int Position() const;
    void setPosition(int position);
    TMPModes Mode() const;

    // With AutoOpen on, setting FileName opens it (and so does switching AutoOpen on while
    // a FileName is set and nothing is open).
    void Open();
    void Close();
    void Play();
    void Pause();    // pauses; while paused, resumes
    void Stop();     // stops where it is
    void Next();     // stops at the end: Position == Length
    void Previous(); // back to the start; keeps playing if it was
    void Step();     // forward by Frames; no effect for media without a picture
    void Back();     // backward by Frames (a seek); no effect for media without a picture

    // Media with a picture: Right and Bottom both 0 ask for the natural size with the
    // top-left at (Left, Top); otherwise the picture is scaled into the rectangle. Other
    // media: no effect. Coordinates are those of Display's client area.
    void setDisplayRect(const TRect& r);
    // Media with a picture: Left, Top, width, height of the picture. Other media: r is
    // left exactly as it was.
    void readDisplayRect(TRect& r) const;

    // Where a visible button is drawn; empty for a hidden one.
    QRect buttonRect(TMPBtnType button) const;
    // The visible buttons in the bar's order, left to right.
    QList<TMPBtnType> shownButtons() const;
    TMPBtnType focusedButton() const { return m_focused; }
    // As a click on the button: does nothing unless it is shown and enabled; an error goes
    // to the error box. Assistive technology presses the buttons through it.
    void press(TMPBtnType button);
    // As a click on the gauge at that position: does nothing unless the media may be moved
    // now (MediaTransport::canSeek); an error goes to the error box.
    void seekTo(int position);

    // The picture alone on the screen of its Display, scaled to fit with its aspect kept,
    // around the designed window, which stays as it is. Only while a picture is shown in
    // the Display; a close or another open returns first. Escape or a double-click on the
    // full-screen picture returns, as a double-click on the Display's picture goes there.
    void setPictureFullScreen(bool on);
    void togglePictureFullScreen() { setPictureFullScreen(!pictureFullScreen()); }
    bool pictureFullScreen() const;
    FullScreenView* fullScreenView() const { return m_fullScreen.get(); }

    // What the bar drives and shows; the bus adaptor drives and watches the same.
    MediaTransport* transport() const { return m_transport.get(); }

    QSize sizeHint() const override;

signals:
    // The plug-ins an open of fileName missed are installed; opening it again can succeed,
    // or play the streams it left out.
    void pluginsInstalled(const QString& fileName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The control (TMediaPlayer.cpp).
    void onFrame(const QImage& frame);
    void placeSurface();
    QWidget* displayClient() const;
    QRect pictureRect() const;

    // Full screen (MediaPlayerFullScreen.cpp).
    void enterFullScreen();
    void leaveFullScreen();

    // The bar (MediaPlayerBar.cpp).
    void onEnabledButtonsChanged(TMPBtnTypes changed);
    int buttonAt(QPoint p) const; // index into shownButtons(), -1 if none
    void moveFocusMark(TMPBtnType button);

    std::unique_ptr<MediaTransport> m_transport;
    TMPDeviceTypes m_deviceType = dtAutoSelect;
    bool m_autoOpen = false;
    TRect m_displayRect;
    QPointer<QWidget> m_display;
    QPointer<VideoSurface> m_surface;
    QImage m_frame; // the latest frame; shares the decoder's buffer
    std::unique_ptr<FullScreenView> m_fullScreen; // made at the first full screen, then kept

    TMPBtnTypes m_visible = allButtons;
    TMPBtnTypes m_colored = allButtons;
    TMPBtnType m_focused = btPlay;
    int m_pressedIndex = -1; // index of the button held down by the mouse
    bool m_pressedInside = false;
};
