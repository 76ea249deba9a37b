#pragma once

#include "MediaError.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

namespace media {

// One media file opened through a GStreamer pipeline (Pipeline.h); the framework picks
// the decoder from the file's content. Lives on the Qt thread: whatever GStreamer reports
// from its own threads (bus messages, frames) reaches this object queued.
//
// Positions and lengths are in the media's default time format: frames for media with
// a picture, milliseconds otherwise; 32-bit, clamped rather than wrapped.
class MediaDevice : public QObject {
    Q_OBJECT
public:
    enum class Mode { NotOpen, Stopped, Playing, Paused };
    Q_ENUM(Mode)

    explicit MediaDevice(QObject* parent = nullptr);
    ~MediaDevice() override; // closes the media and waits until it is closed

    // Closes any open media, then opens the regular file at path and waits, bounded,
    // until its first frame is ready. Throws MediaError with the framework's message, also
    // for media none of whose streams decodes and for a preroll whose readers all stopped
    // without a word (the framework's own text for that kind of failure).
    void open(const QString& path);
    void close();

    bool isOpen() const;
    bool hasVideo() const;
    // The plug-ins the open found missing for streams it leaves out while the others play
    // (a picture without its decoder: the sound plays); empty when every stream decodes.
    const std::vector<MissingPlugin>& missingPlugins() const;
    QSize naturalSize() const; // display size, pixel aspect applied; empty without a picture

    qint32 length() const;
    qint32 position() const; // of the frame shown, for a picture; length() once at the end
    Mode mode() const;
    // A position's time, and the position nearest a time (of the open media).
    std::chrono::nanoseconds timeOf(qint32 position) const;
    qint32 positionAt(std::chrono::nanoseconds time) const;

    // From the current position. At the end it does not rewind: the device reports
    // Playing and then, queued, the end again (Stopped, endReached) without running the
    // media; so does media of length 0.
    void play();
    void pause();                 // Playing -> Paused
    void stop();                  // Playing or Paused -> Stopped, where it is
    // Clamped to 0..length(); keeps playing when playing. length() is the end: shows the
    // last frame, position() reads length(), and a playing device stops (no endReached).
    void seek(qint32 position);
    // Exactly that many frames forward, media with a picture only; a playing device pauses
    // first. Past the last frame it goes to the end as seek(length()) does.
    void step(qint32 frames);

signals:
    void frameReady(const QImage& frame); // the picture to show now; shares the decoder's buffer
    void modeChanged(media::MediaDevice::Mode mode);
    void endReached();
    void errorOccurred(const QString& message); // a failure after open, while the media runs

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace media
