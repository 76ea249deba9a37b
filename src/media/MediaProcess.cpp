/*
 * Constructing the process set-up builds preload_ first, then names the application.
 */
#include "MediaProcess.h"

#include "DesktopIdentity.h"

namespace media {

MediaProcess::MediaProcess()
{
    nameApplication();
}

} // namespace media
