#pragma once

#include "platform/excel/Window.h"

#include <QSize>

namespace excel {

struct SheetData;

// Where the sheet window scrolls to: for a scroll bar's request, and to bring a cell whole into
// view with as little scrolling as it takes.
class SheetViewScroll
{
public:
    // The view after a bar's request (an SB_ code with its position); false for requests that
    // do not scroll (SB_ENDSCROLL).
    static bool byBar(const Window &window, bool vertical, int code, int position,
                      Window::View *view);
    // The view that shows the cell whole in a cell area of that size.
    static Window::View showing(const Window &window, const SheetData &data, QSize area, int row,
                                int column);
};

} // namespace excel
