#pragma once

#include "platform/excel/windows/SheetGridWindow.h"
#include "tests/support/Controls.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>

// The spreadsheet component's sheet window and its parts, found by their object names.

// The sheet window ("EXCEL7") inside a main window.
inline excel::SheetGridWindow *sheetWindow(const QWidget *mainWindow)
{
    return control<excel::SheetGridWindow>(mainWindow, "EXCEL7");
}

inline QScrollBar *verticalBar(const excel::SheetGridWindow *grid)
{
    return control<QScrollBar>(grid, "qx_vertical_bar");
}

inline QScrollBar *horizontalBar(const excel::SheetGridWindow *grid)
{
    return control<QScrollBar>(grid, "qx_horizontal_bar");
}

inline QTabBar *sheetTabs(const excel::SheetGridWindow *grid)
{
    return control<QTabBar>(grid, "qx_sheet_tabs");
}

// The cell editor while a cell is being edited, else null.
inline QLineEdit *cellEditor(const excel::SheetGridWindow *grid)
{
    QLineEdit *editor = findControl<QLineEdit>(grid, "qx_cell_editor");
    return editor && !editor->isHidden() ? editor : nullptr;
}
