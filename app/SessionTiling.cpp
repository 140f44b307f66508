#include "app/SessionTiling.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

void SessionTiling::Arrange(QMdiArea *area, int arrangement)
{
    // Arranged from the area's top left corner as it shows now.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    if (arrangement == Cascade) {
        area->cascadeSubWindows();
        return;
    }
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !sub->isMinimized()) windows.append(sub);
    if (windows.isEmpty()) return;
    for (QMdiSubWindow *sub : std::as_const(windows))
        if (sub->isMaximized()) sub->showNormal();
    const bool stacked = arrangement == TileHorizontal;
    const QSize room = area->maximumViewportSize();
    const auto along = [stacked](const QSize &size) {
        return stacked ? size.height() : size.width();
    };
    const auto across = [stacked](const QSize &size) {
        return stacked ? size.width() : size.height();
    };
    const int n = int(windows.size());
    QList<int> lengths;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        const int share = along(room) * (i + 1) / n - along(room) * i / n;
        const QSize least =
            windows.at(i)->minimumSize().expandedTo(windows.at(i)->minimumSizeHint());
        lengths.append(std::max(share, along(least)));
        total += lengths.last();
    }
    int width = across(room);
    // The scroll bar along the tiling direction takes its room from across it.
    if (total > along(room))
        width -= area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    int at = 0;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows.at(i);
        if (stacked)
            sub->setGeometry(0, at, width, lengths.at(i));
        else
            sub->setGeometry(at, 0, lengths.at(i), width);
        at += lengths.at(i);
    }
}
