/*
 * Turns a drag or drop event into a local file path and records on the event itself whether the
 * drop is taken.
 */
#include "FileDrops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

QString takeFileDrop(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QList<QUrl> urls = data && data->hasUrls() ? data->urls() : QList<QUrl>();
    const bool copies = event->possibleActions().testFlag(Qt::CopyAction);
    if (urls.isEmpty() || !urls.first().isLocalFile() || !copies) {
        event->ignore();
        return {};
    }
    // Set before accepting, so that a proposed move is answered as a copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return urls.first().toLocalFile();
}
