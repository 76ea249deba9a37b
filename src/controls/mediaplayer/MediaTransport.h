#pragma once

#include "MediaPlayerTypes.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

class EMCIDeviceError;
namespace media {
class MediaDevice;
class MediaError;
struct MissingPlugin;
}

// The transport of the media-player control, without a widget: one media device, the
// operations on it and which of them are enabled. The bar and the session bus drive it and
// watch its signals; both read the enabled set from autoEnabledButtons through it.
//
// Positions, lengths and frames are in the device's default time format (frames for media
// with a picture, milliseconds otherwise). Operations throw EMCIDeviceError; press and
// seekTo, the ways a user moves it, report errors through the application's error box.
class MediaTransport : public QObject, public MediaPlayerTypes {
    Q_OBJECT

public:
    explicit MediaTransport(QObject* parent = nullptr);
    ~MediaTransport() override;

    // The buttons enabled by AutoEnable in a mode. Pure: one table, tested.
    static TMPBtnTypes autoEnabledButtons(TMPModes mode, bool hasPicture);

    QString fileName() const { return m_fileName; } // the file the next open opens
    void setFileName(const QString& name) { m_fileName = name; }
    QString openFile() const { return m_openFile; } // the file open now; empty for none
    bool autoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on);
    bool autoRewind() const { return m_autoRewind; }
    void setAutoRewind(bool on) { m_autoRewind = on; }
    TMPBtnTypes enabledButtons() const { return m_enabled; }
    // With AutoEnable on, the next change of mode derives the set again.
    void setEnabledButtons(TMPBtnTypes buttons);
    int frames() const { return m_frames; }
    void setFrames(int frames) { m_frames = frames; }

    bool isOpen() const;
    bool hasPicture() const;
    QSize naturalSize() const; // empty without a picture
    int length() const;
    int position() const;
    TMPModes mode() const;
    // Whether a move to any position is allowed now: media is open and the bar may move it
    // to its start or end.
    bool canSeek() const;
    // The device's units and time: rounded to the nearest frame for media with a picture.
    std::chrono::microseconds timeAt(int position) const;
    int positionAt(std::chrono::microseconds time) const;

    void open(); // opens fileName
    void close();
    void play();
    void pause();    // pauses; while paused, resumes
    void stop();     // stops where it is
    void next();     // stops at the end: position() == length()
    void previous(); // back to the start; keeps playing if it was
    void step();     // forward by frames(); no effect for media without a picture
    void back();     // backward by frames() (a seek); no effect for media without a picture
    void setPosition(int position);

    // As a press of the bar's button: nothing unless it is enabled; errors go to the box.
    void press(TMPBtnType button);
    // As a click on the gauge: nothing unless canSeek(); errors go to the box.
    void seekTo(int position);

signals:
    void modeChanged(MediaPlayerTypes::TMPModes mode);
    void fileChanged(const QString& openFile);
    void enabledButtonsChanged(MediaPlayerTypes::TMPBtnTypes enabled, MediaPlayerTypes::TMPBtnTypes changed);
    // The position moved other than by playing: a seek, a step, a rewind.
    void moved(int position);
    void frameReady(const QImage& frame);
    // The plug-ins an open of fileName missed are installed; opening it again can succeed,
    // or play the streams it left out.
    void pluginsInstalled(const QString& fileName);

private:
    void onModeChanged();
    void reportError(const QString& message);
    EMCIDeviceError openError(const media::MediaError& error);
    EMCIDeviceError missingPluginError(const std::vector<media::MissingPlugin>& missing);
    void reportMissingStreams();
    void updateEnabledButtons();
    void setEnabledSet(TMPBtnTypes buttons);
    void setOpenFile(const QString& file);
    void requireOpen() const;

    std::unique_ptr<media::MediaDevice> m_device;
    QString m_fileName;
    QString m_openFile;
    bool m_autoEnable = true;
    bool m_autoRewind = true;
    int m_frames = 0;
    TMPModes m_mode = mpNotReady; // as last announced
    TMPBtnTypes m_enabled = allButtons;
    quint64 m_opens = 0; // counts opens, so news of one open is not told after the next
};
