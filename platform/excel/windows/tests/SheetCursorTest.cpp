#include "platform/excel/windows/SheetCursor.h"
#include "platform/excel/CellAddress.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using excel::CellRect;
using excel::SheetCursor;

namespace {

constexpr int kRows = excel::CellAddress::MaxRows;
constexpr int kColumns = excel::CellAddress::MaxColumns;

std::string text(const CellRect &r)
{
    return std::to_string(r.firstRow) + "," + std::to_string(r.firstColumn) + ":" +
           std::to_string(r.lastRow) + "," + std::to_string(r.lastColumn);
}

// One step the user takes, and where it leaves the cursor.
struct Step
{
    const char *what;
    enum { Move, Extend, Columns, ColumnsExtend, Rows, RowsExtend, Follow } kind;
    int row, column;
    CellRect selects;
    int activeRow, activeColumn, anchorRow, anchorColumn;
};

} // namespace

TEST(SheetCursor, KeysClicksAndHeadersSelectWhatTheUserExpects)
{
    excel::SheetData sheet;
    sheet.merges.push_back(CellRect{2, 2, 3, 3}); // B2:C3
    const std::vector<Step> steps = {
        {"a click", Step::Move, 4, 5, {4, 5, 4, 5}, 4, 5, 4, 5},
        {"Shift down and right", Step::Extend, 6, 7, {4, 5, 6, 7}, 4, 5, 6, 7},
        {"Shift back past the active cell", Step::Extend, 1, 1, {1, 1, 4, 5}, 4, 5, 1, 1},
        {"into a merged area", Step::Move, 3, 3, {2, 2, 3, 3}, 2, 2, 2, 2},
        {"a column header", Step::Columns, 0, 4, {1, 4, kRows, 4}, 1, 4, 1, 4},
        {"Shift on another header", Step::ColumnsExtend, 0, 2, {1, 2, kRows, 4}, 1, 4, 1, 2},
        {"a row header", Step::Rows, 9, 0, {9, 1, 9, kColumns}, 9, 1, 9, 1},
        {"Shift on a row above", Step::RowsExtend, 7, 0, {7, 1, 9, kColumns}, 9, 1, 7, 1},
        {"code selects around the active cell", Step::Follow, 0, 0, {8, 1, 10, 3}, 9, 1, 7, 1},
        {"code selects elsewhere", Step::Follow, 0, 0, {20, 4, 22, 6}, 20, 4, 20, 4},
        {"no sheet shown", Step::Follow, 0, 0, {0, 0, 0, 0}, 20, 4, 20, 4},
    };
    SheetCursor cursor;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        CellRect r = s.selects;
        switch (s.kind) {
        case Step::Move:
        case Step::Extend:
            r = cursor.moveTo(s.row, s.column, s.kind == Step::Extend, sheet);
            break;
        case Step::Columns:
        case Step::ColumnsExtend:
            r = cursor.columnsTo(s.column, s.kind == Step::ColumnsExtend);
            break;
        case Step::Rows:
        case Step::RowsExtend:
            r = cursor.rowsTo(s.row, s.kind == Step::RowsExtend);
            break;
        case Step::Follow:
            cursor.follow(s.selects);
            break;
        }
        EXPECT_EQ(text(r), text(s.selects));
        EXPECT_EQ(cursor.activeRow(), s.activeRow);
        EXPECT_EQ(cursor.activeColumn(), s.activeColumn);
        EXPECT_EQ(cursor.anchorRow(), s.anchorRow);
        EXPECT_EQ(cursor.anchorColumn(), s.anchorColumn);
    }
}

TEST(SheetCursor, ADragRunsFromTheActiveCellAndKeepsItsLastAreaOffTheGrid)
{
    SheetCursor cursor;
    excel::SheetData sheet;
    cursor.moveTo(5, 5, false, sheet);
    const CellRect sofar{5, 5, 6, 6};
    const struct
    {
        SheetCursor::Drag drag;
        int row, column;
        CellRect selects;
    } cases[] = {
        {SheetCursor::Drag::Cells, 3, 8, {3, 5, 5, 8}},
        {SheetCursor::Drag::Cells, 0, 8, sofar}, // beyond the last row: no cell under it
        {SheetCursor::Drag::Columns, 9, 2, {1, 2, kRows, 5}},
        {SheetCursor::Drag::Columns, 9, 0, sofar},
        {SheetCursor::Drag::Rows, 7, 0, {5, 1, 7, kColumns}},
        {SheetCursor::Drag::None, 7, 7, sofar},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(cursor.dragTo(c.drag, c.row, c.column, sofar)), text(c.selects))
            << int(c.drag) << " to " << c.row << "," << c.column;
}
