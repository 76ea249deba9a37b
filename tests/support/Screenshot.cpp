/*
 * Writes test pictures as PNG files; the widget form grabs an image and hands it to the other.
 */
#include "Screenshot.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace testkit {

void saveShot(const QImage& picture, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("ORVANNE_SHOT_DIR"); !dir.isEmpty())
        picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void saveShot(QWidget* widget, const QString& name)
{
    // The grab happens even when no folder is set; only the saving is skipped.
    saveShot(widget->grab().toImage(), name);
}

} // namespace testkit
