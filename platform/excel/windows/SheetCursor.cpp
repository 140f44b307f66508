#include "platform/excel/windows/SheetCursor.h"

#include "platform/excel/CellAddress.h"
#include "platform/excel/CellStore.h"

#include <algorithm>

namespace excel {

CellRect SheetCursor::box(int r1, int c1, int r2, int c2)
{
    return CellRect{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

bool SheetCursor::same(const CellRect &a, const CellRect &b)
{
    return a.firstRow == b.firstRow && a.lastRow == b.lastRow && a.firstColumn == b.firstColumn &&
           a.lastColumn == b.lastColumn;
}

void SheetCursor::follow(const CellRect &sel)
{
    // No sheet shown (an application made visible before its first workbook): there is no
    // selection to follow, and the active cell stays a cell.
    if (sel.firstRow < 1 || sel.firstColumn < 1) return;
    if (same(sel, m_known)) return;
    m_known = sel;
    if (m_activeRow < sel.firstRow || m_activeRow > sel.lastRow ||
        m_activeColumn < sel.firstColumn || m_activeColumn > sel.lastColumn) {
        m_activeRow = m_anchorRow = sel.firstRow;
        m_activeColumn = m_anchorColumn = sel.firstColumn;
    }
}

void SheetCursor::selected(const CellRect &selection, int activeRow, int activeColumn)
{
    m_activeRow = activeRow;
    m_activeColumn = activeColumn;
    m_known = selection;
}

CellRect SheetCursor::moveTo(int row, int column, bool extend, const SheetData &sheet)
{
    if (extend) {
        m_anchorRow = row;
        m_anchorColumn = column;
        return box(m_activeRow, m_activeColumn, row, column);
    }
    CellRect rect{row, column, row, column};
    if (const CellRect *m = CellStore::mergeAt(sheet, row, column)) {
        rect = *m;
        row = m->firstRow;
        column = m->firstColumn;
    }
    m_activeRow = m_anchorRow = row;
    m_activeColumn = m_anchorColumn = column;
    return rect;
}

CellRect SheetCursor::columnsTo(int column, bool extend)
{
    m_activeRow = m_anchorRow = 1;
    if (!extend) m_activeColumn = column;
    m_anchorColumn = column;
    return box(1, m_activeColumn, CellAddress::MaxRows, column);
}

CellRect SheetCursor::rowsTo(int row, bool extend)
{
    m_activeColumn = m_anchorColumn = 1;
    if (!extend) m_activeRow = row;
    m_anchorRow = row;
    return box(m_activeRow, 1, row, CellAddress::MaxColumns);
}

CellRect SheetCursor::dragTo(Drag drag, int row, int column, const CellRect &sofar) const
{
    if (drag == Drag::Cells && row && column) return box(m_activeRow, m_activeColumn, row, column);
    if (drag == Drag::Columns && column)
        return box(1, m_activeColumn, CellAddress::MaxRows, column);
    if (drag == Drag::Rows && row) return box(m_activeRow, 1, row, CellAddress::MaxColumns);
    return sofar;
}

} // namespace excel
