/*
 * Reads what the player shows straight from the live Form1, as values a test can compare. Form1
 * must therefore be set, except for frameworkMessage, which opens the path on a device of its own.
 * Nothing is cached, so a later call sees later state.
 */
#include "ProgramView.h"

#include "FrameReader.h"
#include "MediaDevice.h"
#include "TBevel.h"
#include "TGauge.h"
#include "TMediaPlayer.h"
#include "TOpenDialog.h"
#include "TTimer.h"
#include "Unit_v.h"
#include "VideoSurface.h"

#include <QMetaEnum>

namespace player_test {

int shownFrame(QPoint pictureTopLeft, int rowInPicture)
{
    return testkit::frameShownIn(Form1->clientArea(), pictureTopLeft, rowInPicture);
}

VideoSurface* shownSurface()
{
    // The search goes through nested children too, and isVisible() is false while any ancestor is
    // hidden, so a window not yet shown gives null.
    for (auto* s : Form1->clientArea()->findChildren<VideoSurface*>())
        if (s->isVisible())
            return s;
    return nullptr;
}

QStringList windowState()
{
    const TMediaPlayer* mp = Form1->MediaPlayer1;
    const QRect bevel = Form1->Bevel1->geometry();
    // Each chained arg() fills the lowest marker left: a bevel at 12,100 sized 320 by 240 reads
    // "frame at 12,100 size 320x240".
    return {
        "caption " + Form1->Caption(),
        "media file " + mp->FileName(),
        "dialog file " + Form1->OpenDialog1->FileName(),
        QStringLiteral("frame at %1,%2 size %3x%4").arg(bevel.x()).arg(bevel.y()).arg(bevel.width()).arg(bevel.height()),
        QStringLiteral("client height %1").arg(Form1->ClientHeight()),
        QStringLiteral("window width %1").arg(Form1->Width()),
        QStringLiteral("gauge %1..%2 at %3").arg(Form1->Gauge1->MinValue()).arg(Form1->Gauge1->MaxValue()).arg(Form1->Gauge1->Progress()),
        QStringLiteral("timer %1").arg(Form1->Timer1->Enabled() ? "on" : "off"),
        QStringLiteral("frame-step count %1").arg(mp->Frames()),
        QStringLiteral("mode %1").arg(QMetaEnum::fromType<TMediaPlayer::TMPModes>().valueToKey(mp->Mode())),
    };
}

QString frameworkMessage(const QString& path)
{
    media::MediaDevice device;
    try {
        device.open(path);
    } catch (const media::MediaError& error) {
        return QString::fromUtf8(error.what());
    }
    // A null string means the file opened; exceptions other than MediaError reach the caller.
    return {};
}

} // namespace player_test
