#pragma once

#include "platform/excel/SheetData.h"

namespace excel {

// Where the user stands in the sheet window: the active cell, the corner of the selection that
// Shift with the keys moves (the anchor), and the selection the window last knew. It works out
// what a key, a click on a header or a drag selects; the window hands that to the sheet.
class SheetCursor
{
public:
    // What a press started to drag over.
    enum class Drag { None, Cells, Columns, Rows };

    int activeRow() const { return m_activeRow; }
    int activeColumn() const { return m_activeColumn; }
    int anchorRow() const { return m_anchorRow; }
    int anchorColumn() const { return m_anchorColumn; }
    const CellRect &known() const { return m_known; }

    // The selection as the sheet has it now. One made elsewhere (from code) that leaves out the
    // active cell makes its top-left cell the active cell.
    void follow(const CellRect &selection);
    // The selection is that one, with the active cell in it.
    void selected(const CellRect &selection, int activeRow, int activeColumn);

    // Moving to a cell: with `extend`, the anchor goes there and the selection runs from the
    // active cell to it; else the cell (a merged area whole) is selected and active.
    CellRect moveTo(int row, int column, bool extend, const SheetData &sheet);
    // A click on a column (row) header: that whole column (row), or with `extend` the columns
    // (rows) from the active one to it.
    CellRect columnsTo(int column, bool extend);
    CellRect rowsTo(int row, bool extend);
    // A drag from the press to that cell (0 for a row or column not under the pointer).
    CellRect dragTo(Drag drag, int row, int column, const CellRect &sofar) const;

    static CellRect box(int r1, int c1, int r2, int c2);
    static bool same(const CellRect &a, const CellRect &b);

private:
    int m_activeRow = 1, m_activeColumn = 1;
    int m_anchorRow = 1, m_anchorColumn = 1;
    CellRect m_known{1, 1, 1, 1};
};

} // namespace excel
