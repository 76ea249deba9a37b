/*
 * Builds paths into the fixture folder and takes one file, video.avi, as proof of the whole set.
 */
#include "Fixtures.h"

#include <QDir>
#include <QFileInfo>

namespace testkit {

QString fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("ORVANNE_FIXTURES")).filePath(name);
}

bool fixturesPresent()
{
    return QFileInfo(fixture(QStringLiteral("video.avi"))).isFile();
}

} // namespace testkit
