#include "ProgramView.h"

#include "FrameReader.h"
#include "MediaDevice.h"
#include "Unit_v.h"
#include "VideoSurface.h"

namespace player_test {

int shownFrame(QPoint pictureTopLeft, int rowInPicture)
{
    return testkit::frameShownIn(Form1->clientArea(), pictureTopLeft, rowInPicture);
}

VideoSurface* shownSurface()
{
    for (auto* s : Form1->clientArea()->findChildren<VideoSurface*>())
        if (s->isVisible())
            return s;
    return nullptr;
}

QString frameworkMessage(const QString& path)
{
    media::MediaDevice device;
    try {
        device.open(path);
    } catch (const media::MediaError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace player_test
