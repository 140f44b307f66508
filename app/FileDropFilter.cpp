#include "app/FileDropFilter.h"

#include <QDropEvent>
#include <QMimeData>

bool FileDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        e->acceptProposedAction();
        emit dropped(e->mimeData());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
