#pragma once

#include "platform/excel/SheetData.h"
#include "platform/excel/windows/SheetCursor.h"
#include "platform/excel/windows/SheetPainter.h"
#include "platform/excel/windows/TextCache.h"
#include "platform/win/WindowHandler.h"

#include <QWidget>
#include <memory>

namespace excel {

class Application;
class SheetCellEditor;
class SheetScrollBars;
class SheetTabBar;
class Window;
class Worksheet;

// The sheet window (class "EXCEL7"): the active sheet's cells with row and column headers, a
// vertical and a horizontal scroll bar (its only child windows), and the sheet tabs. The user
// scrolls with the bars, the wheel and the keys, zooms with Ctrl and the wheel, selects with the
// mouse and the keys, and edits a cell by typing into it.
//
// Scrolling by a bar reaches the window as WM_VSCROLL / WM_HSCROLL sent to it (then
// SB_ENDSCROLL when the bar is let go); the wheel passes the mouse hooks and scrolls three rows
// a notch; scrolling from code sends nothing. Whatever changes what the window shows ends with
// a WM_PAINT sent to it, which repaints it at once.
//
// The scroll bars (SheetScrollBars), the sheet tabs (SheetTabBar), the cell editor
// (SheetCellEditor) and the commands on the selected cells (SheetCellCommands) are classes of
// their own; they reach this window through its messages and their signals. Its child widgets
// are private: tests find them by their object names.
class SheetGridWindow : public QWidget, public win::WindowHandler
{
    Q_OBJECT

public:
    SheetGridWindow(std::weak_ptr<Application> application, win::DWORD thread, QWidget *parent);
    ~SheetGridWindow() override;

    win::HWND hwnd() const { return m_hwnd; }

    // The scroll position, zoom, sheet or selection changed: repaint now (through WM_PAINT).
    void viewChanged();
    // Cells or sheets changed: repaint from the event loop, once for many changes.
    void contentChanged();
    QSize cellArea() const;
    QPoint cellAreaOnScreen() const;
    int dpi() const { return m_dpi; }
    // The rectangle of a visible cell in this widget's coordinates (empty when not visible).
    QRect cellRect(int row, int column) const;
    int activeRow() const { return m_cursor.activeRow(); }
    int activeColumn() const { return m_cursor.activeColumn(); }
    // Ends editing, keeping what was typed; false when the text was refused.
    bool commitEdit();

    bool windowMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                       win::LRESULT *result) override;
    bool scrollPos(int bar, int *pos) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Hit { None, Cell, ColumnHeader, RowHeader, Corner };

    std::shared_ptr<Application> application() const;
    std::shared_ptr<Window> window() const;
    std::shared_ptr<Worksheet> sheet() const;
    SheetPainter::Areas areas() const;
    // The strip at the bottom with the tabs and the horizontal bar.
    int bottomHeight() const;
    void layOutChildren();
    void syncBars();
    void refreshTabs();
    void sheetChosen(int index);
    Hit hitTest(const QPoint &pos, int *row, int *column) const;
    bool passMouseHooks(win::UINT message, QMouseEvent *event);

    void scroll(bool vertical, int code, int pos);
    void wheel(int delta, bool control);
    void ensureVisible(int row, int column);
    // Scrolls to that top row and left column as the bars do: by the scroll messages sent to
    // this window, which whoever watches them sees (the keys scroll this way).
    void scrollAsBars(int row, int column);

    CellRect selection() const;
    void syncActiveCell();
    void select(const CellRect &rect, int activeRow, int activeColumn, bool notify);
    void moveActive(int row, int column, bool extend);
    void pageActive(int direction, bool extend);
    // Keys that move the active cell; false for others.
    bool navigationKey(QKeyEvent *event);

    // The cell editor is open.
    bool editing() const;
    void beginEdit(const QString &text, bool typed);
    void cancelEdit();
    void placeEditor();
    // The editor's text was accepted: entered, and the active cell moves by that step.
    void editAccepted(int rowStep, int columnStep);
    // The editor lost the focus: what was typed is kept.
    void editLeft();
    void copySelection();
    void clearSelection();
    void showError(const QString &message);

    std::weak_ptr<Application> m_application;
    TextCache m_texts;
    SheetScrollBars *m_bars;
    SheetTabBar *m_tabs;
    SheetCellEditor *m_editor = nullptr; // made when a cell is first edited
    win::HWND m_hwnd = 0;
    int m_dpi = 96;
    int m_headerHeight = 20;
    int m_headerWidth = 40;
    SheetCursor m_cursor;
    SheetCursor::Drag m_dragging = SheetCursor::Drag::None;
    CellRect m_dragSelection{0, 0, 0, 0};
    int m_wheelRest = 0;
    bool m_contentPending = false;
    bool m_committing = false;
};

} // namespace excel
