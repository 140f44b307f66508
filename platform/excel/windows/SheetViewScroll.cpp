#include "platform/excel/windows/SheetViewScroll.h"

#include "platform/excel/SheetMetrics.h"
#include "platform/win/Messages.h"

namespace excel {

bool SheetViewScroll::byBar(const Window &w, bool vertical, int code, int pos, Window::View *view)
{
    Window::View v = w.view();
    int rows = 0, columns = 0;
    w.extent(&rows, &columns);
    const GridGeometry g = w.geometry();
    int &line = vertical ? v.scrollRow : v.scrollColumn;
    const int page = vertical ? g.fullRows() : g.fullColumns();
    switch (code) {
    case win::SB_LINEUP:
        line -= 1;
        break;
    case win::SB_LINEDOWN:
        line += 1;
        break;
    case win::SB_PAGEUP:
        line -= page;
        break;
    case win::SB_PAGEDOWN:
        line += page;
        break;
    case win::SB_THUMBPOSITION:
    case win::SB_THUMBTRACK:
        line = pos + 1;
        break;
    case win::SB_TOP:
        line = 1;
        break;
    case win::SB_BOTTOM:
        line = vertical ? rows : columns;
        break;
    default:
        return false; // SB_ENDSCROLL
    }
    *view = v;
    return true;
}

Window::View SheetViewScroll::showing(const Window &w, const SheetData &data, QSize area, int row,
                                      int column)
{
    const GridGeometry g = w.geometry();
    Window::View v = w.view();
    if (row < g.firstRow()) {
        v.scrollRow = row;
    } else if (row >= g.firstRow() + g.fullRows()) {
        // the highest top row that still shows the row whole
        double used = SheetMetrics::rowHeight(data, row);
        int top = row;
        while (top > 1 && g.pixels(used + SheetMetrics::rowHeight(data, top - 1)) <= area.height())
            used += SheetMetrics::rowHeight(data, --top);
        v.scrollRow = top;
    }
    if (column < g.firstColumn()) {
        v.scrollColumn = column;
    } else if (column >= g.firstColumn() + g.fullColumns()) {
        double used = SheetMetrics::columnWidth(data, column);
        int left = column;
        while (left > 1 &&
               g.pixels(used + SheetMetrics::columnWidth(data, left - 1)) <= area.width())
            used += SheetMetrics::columnWidth(data, --left);
        v.scrollColumn = left;
    }
    return v;
}

} // namespace excel
