/*
 * Answers the bus's questions about the player from compiled-in launcher constants, and hands
 * raise and quit requests to the session host.
 */
#include "MprisRoot.h"

#include "LauncherEntry.h"
#include "SessionHost.h"

MprisRoot::MprisRoot(QObject* object, SessionHost* host)
    : QDBusAbstractAdaptor(object)
    , m_host(host)
{
}

QString MprisRoot::Identity() const
{
    return QStringLiteral(ORVANNE_LAUNCHER_NAME);
}

QString MprisRoot::DesktopEntry() const
{
    return QStringLiteral(ORVANNE_APP_ID);
}

QStringList MprisRoot::SupportedMimeTypes() const
{
    // An empty piece, as after a closing semicolon, is dropped.
    return QString::fromLatin1(ORVANNE_LAUNCHER_MIME_TYPES).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void MprisRoot::Raise()
{
    m_host->raiseWindow();
}

void MprisRoot::Quit()
{
    m_host->closeWindow();
}
