#include "platform/excel/windows/SheetGridWindow.h"

#include "platform/excel/windows/SheetCellCommands.h"
#include "platform/excel/windows/SheetCellEditor.h"
#include "platform/excel/windows/SheetCursor.h"
#include "platform/excel/windows/SheetScrollBars.h"
#include "platform/excel/windows/SheetTabBar.h"
#include "platform/excel/windows/SheetViewScroll.h"

#include "platform/excel/Application.h"
#include "platform/excel/CellAddress.h"
#include "platform/excel/CellStore.h"
#include "platform/excel/Range.h"
#include "platform/excel/Window.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/text/BasicError.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "platform/win/dialogs/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace excel {

namespace {

constexpr win::WPARAM MK_SHIFT = 0x0004;
constexpr win::WPARAM MK_CONTROL = 0x0008;
constexpr double kCellFontPixels = 13.0; // the cells' text at 96 dots per inch and 100 percent
constexpr int kRowsPerNotch = 3;

int screenDpi()
{
    win::HDC screen = win::GetDC(0);
    const int dpi = win::GetDeviceCaps(screen, win::LOGPIXELSX);
    win::ReleaseDC(0, screen);
    return dpi > 0 ? dpi : 96;
}

win::WPARAM keyFlags(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) |
           (modifiers & Qt::ControlModifier ? MK_CONTROL : 0);
}

} // namespace

SheetGridWindow::SheetGridWindow(std::weak_ptr<Application> application, win::DWORD thread,
                                 QWidget *parent)
    : QWidget(parent), m_application(std::move(application))
{
    setObjectName(QStringLiteral("EXCEL7"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    m_dpi = screenDpi();
    m_headerHeight = int(20.0 * m_dpi / 96.0 + 0.5);
    QFont header = font();
    header.setPixelSize(std::max(8, int(m_headerHeight * 0.55 + 0.5)));
    m_headerWidth = QFontMetrics(header).horizontalAdvance(QStringLiteral("1048576")) + 10;
    m_hwnd =
        win::registerWindow(this, QStringLiteral("EXCEL7"),
                            win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPCHILDREN, thread, this);

    m_bars = new SheetScrollBars(this, m_hwnd, thread);
    connect(m_bars, &SheetScrollBars::asked, this, [this] { syncBars(); });
    connect(m_bars, &SheetScrollBars::wheelTurned, this,
            [this](QWheelEvent *event) { wheelEvent(event); });
    m_tabs = new SheetTabBar(this);
    connect(m_tabs, &SheetTabBar::sheetChosen, this, [this](int index) { sheetChosen(index); });
    layOutChildren();
}

SheetGridWindow::~SheetGridWindow() = default;

std::shared_ptr<Application> SheetGridWindow::application() const
{
    std::shared_ptr<Application> app = m_application.lock();
    return app && !app->hasQuit() ? app : nullptr;
}

std::shared_ptr<Window> SheetGridWindow::window() const
{
    std::shared_ptr<Application> app = application();
    return app ? app->ActiveWindow() : nullptr;
}

std::shared_ptr<Worksheet> SheetGridWindow::sheet() const
{
    std::shared_ptr<Application> app = application();
    return app ? app->ActiveSheet() : nullptr;
}

bool SheetGridWindow::editing() const
{
    return m_editor && m_editor->editing();
}

int SheetGridWindow::bottomHeight() const
{
    return std::max(m_bars->extent(), QFontMetrics(m_tabs->font()).height() + 8);
}

SheetPainter::Areas SheetGridWindow::areas() const
{
    SheetPainter::Areas a;
    const int w = std::max(0, width() - m_headerWidth - m_bars->extent());
    const int h = std::max(0, height() - m_headerHeight - bottomHeight());
    a.cells = QRect(m_headerWidth, m_headerHeight, w, h);
    a.columnHeader = QRect(m_headerWidth, 0, w, m_headerHeight);
    a.rowHeader = QRect(0, m_headerHeight, m_headerWidth, h);
    a.corner = QRect(0, 0, m_headerWidth, m_headerHeight);
    return a;
}

void SheetGridWindow::layOutChildren()
{
    const int bottom = bottomHeight();
    const int extent = m_bars->extent();
    const int tabsWidth = std::max(0, int(width() * 0.4));
    m_tabs->setGeometry(0, height() - bottom, tabsWidth, bottom);
    m_bars->place(
        QRect(width() - extent, 0, extent, std::max(0, height() - bottom)),
        QRect(tabsWidth, height() - bottom, std::max(0, width() - tabsWidth - extent), bottom));
}

QSize SheetGridWindow::cellArea() const
{
    return areas().cells.size();
}

QPoint SheetGridWindow::cellAreaOnScreen() const
{
    return mapToGlobal(areas().cells.topLeft());
}

QRect SheetGridWindow::cellRect(int row, int column) const
{
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return QRect();
    const GridGeometry g = w->geometry();
    if (!g.rowVisible(row) || !g.columnVisible(column)) return QRect();
    const QRect cells = areas().cells;
    return QRect(cells.left() + g.columnLeft(column), cells.top() + g.rowTop(row),
                 g.columnLeft(column + 1) - g.columnLeft(column),
                 g.rowTop(row + 1) - g.rowTop(row));
}

// --- what the window shows ---

void SheetGridWindow::viewChanged()
{
    syncActiveCell();
    syncBars();
    refreshTabs();
    placeEditor();
    if (isVisible()) win::SendMessage(m_hwnd, win::WM_PAINT, 0, 0);
}

void SheetGridWindow::contentChanged()
{
    if (m_contentPending) return;
    m_contentPending = true;
    QTimer::singleShot(0, this, [this] {
        m_contentPending = false;
        if (std::shared_ptr<Application> app = application())
            if (app->ScreenUpdating()) viewChanged();
    });
}

void SheetGridWindow::syncBars()
{
    std::shared_ptr<Window> w = window();
    m_bars->follow(w && sheet() ? w.get() : nullptr);
}

void SheetGridWindow::refreshTabs()
{
    m_tabs->refresh(sheet());
}

void SheetGridWindow::sheetChosen(int index)
{
    if (!commitEdit()) {
        refreshTabs();
        return;
    }
    std::shared_ptr<Worksheet> active = sheet();
    if (!active) return;
    std::shared_ptr<Workbook> book = active->Parent();
    const auto &sheets = book->data().sheets;
    if (index < 0 || index >= int(sheets.size())) return;
    try {
        book->sheetObject(sheets[std::size_t(index)].get())->Activate();
    } catch (const BasicError &e) {
        showError(e.description());
    }
}

void SheetGridWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const SheetPainter::Areas a = areas();
    const QRect strip(0, height() - bottomHeight(), width(), bottomHeight());
    p.fillRect(strip, palette().window());
    p.fillRect(QRect(width() - m_bars->extent(), height() - bottomHeight(), m_bars->extent(),
                     bottomHeight()),
               palette().window());
    std::shared_ptr<Worksheet> ws = sheet();
    std::shared_ptr<Window> w = window();
    if (!ws || !w) {
        p.fillRect(QRect(0, 0, width(), strip.top()), palette().dark());
        return;
    }
    const GridGeometry g = w->geometry();
    SheetPainter painter(p, ws->book(), ws->data(), g, a, m_texts);
    painter.setFontPixels(kCellFontPixels);
    painter.setSelection(m_dragging != SheetCursor::Drag::None ? m_dragSelection : selection(),
                         m_cursor.activeRow(), m_cursor.activeColumn());
    painter.paint();
}

void SheetGridWindow::resizeEvent(QResizeEvent *)
{
    layOutChildren();
    if (isVisible() && sheet()) viewChanged();
}

// --- messages ---

bool SheetGridWindow::windowMessage(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM,
                                    win::LRESULT *result)
{
    *result = 0;
    switch (message) {
    case win::WM_VSCROLL:
    case win::WM_HSCROLL:
        scroll(message == win::WM_VSCROLL, int(win::LOWORD(wParam)), int(win::HIWORD(wParam)));
        return true;
    case win::WM_MOUSEWHEEL:
        wheel(win::GET_WHEEL_DELTA_WPARAM(wParam), (win::LOWORD(wParam) & MK_CONTROL) != 0);
        return true;
    case win::WM_PAINT:
        // The bars and the tabs repaint themselves when they change: a scroll repaints the
        // cells and headers only.
        win::clearOverlays(this);
        if (isVisible())
            repaint(QRect(0, 0, width() - m_bars->extent(), height() - bottomHeight()));
        return true;
    case win::WM_CLOSE:
        return true; // the sheet window closes with its main window only
    default:
        return false;
    }
}

bool SheetGridWindow::scrollPos(int bar, int *pos) const
{
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return false;
    const Window::View v = w->view();
    *pos = bar == win::SB_VERT ? v.scrollRow - 1 : v.scrollColumn - 1;
    return true;
}

void SheetGridWindow::scroll(bool vertical, int code, int pos)
{
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return;
    Window::View v;
    if (SheetViewScroll::byBar(*w, vertical, code, pos, &v)) w->setView(v);
}

void SheetGridWindow::wheel(int delta, bool control)
{
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return;
    m_wheelRest += delta;
    const int notches = m_wheelRest / win::WHEEL_DELTA;
    m_wheelRest -= notches * win::WHEEL_DELTA;
    if (notches == 0) return;
    Window::View v = w->view();
    if (control)
        v.zoom += notches * 15;
    else
        v.scrollRow -= notches * kRowsPerNotch;
    w->setView(v);
}

void SheetGridWindow::ensureVisible(int row, int column)
{
    std::shared_ptr<Window> w = window();
    std::shared_ptr<Worksheet> ws = sheet();
    if (!w || !ws) return;
    const Window::View v = SheetViewScroll::showing(*w, ws->data(), cellArea(), row, column);
    scrollAsBars(v.scrollRow, v.scrollColumn);
}

void SheetGridWindow::scrollAsBars(int row, int column)
{
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return;
    int rows = 0, columns = 0;
    w->extent(&rows, &columns);
    row = std::clamp(row, 1, rows);
    column = std::clamp(column, 1, columns);
    Window::View v = w->view();
    // Sent, not set: a window that follows this one's scroll messages (a paired window) follows
    // the keys as it follows the bars. A message carries 16 bits of position; rows beyond
    // them are set directly.
    if (row != v.scrollRow && row - 1 <= 0xFFFF) m_bars->sendThumb(true, row - 1);
    if (column != v.scrollColumn) m_bars->sendThumb(false, column - 1);
    v = w->view();
    if (v.scrollRow != row) {
        v.scrollRow = row;
        w->setView(v);
    }
}

// --- selection ---

CellRect SheetGridWindow::selection() const
{
    std::shared_ptr<Worksheet> ws = sheet();
    return ws ? ws->Selection().rect() : CellRect{0, 0, 0, 0};
}

void SheetGridWindow::syncActiveCell()
{
    m_cursor.follow(selection());
}

void SheetGridWindow::select(const CellRect &rect, int activeRow, int activeColumn, bool notify)
{
    std::shared_ptr<Worksheet> ws = sheet();
    if (!ws) return;
    m_cursor.selected(rect, activeRow, activeColumn);
    if (!notify) {
        update();
        return;
    }
    Range::CountBy by = Range::CountBy::Cells;
    if (rect.firstColumn == 1 && rect.lastColumn == CellAddress::MaxColumns)
        by = Range::CountBy::Rows;
    else if (rect.firstRow == 1 && rect.lastRow == CellAddress::MaxRows)
        by = Range::CountBy::Columns;
    try {
        ws->setSelection(Range(ws, rect, by)); // SelectionChange; the window repaints
    } catch (const BasicError &e) {
        showError(e.description());
    }
}

void SheetGridWindow::moveActive(int row, int column, bool extend)
{
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return;
    int rows = 0, columns = 0;
    w->extent(&rows, &columns);
    const CellRect rect = m_cursor.moveTo(std::clamp(row, 1, rows), std::clamp(column, 1, columns),
                                          extend, sheet()->data());
    select(rect, m_cursor.activeRow(), m_cursor.activeColumn(), true);
    ensureVisible(m_cursor.anchorRow(), m_cursor.anchorColumn());
}

void SheetGridWindow::pageActive(int direction, bool extend)
{
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return;
    const int page = w->geometry().fullRows();
    const Window::View v = w->view();
    scrollAsBars(v.scrollRow + direction * page, v.scrollColumn);
    moveActive((extend ? m_cursor.anchorRow() : m_cursor.activeRow()) + direction * page,
               extend ? m_cursor.anchorColumn() : m_cursor.activeColumn(), extend);
}

SheetGridWindow::Hit SheetGridWindow::hitTest(const QPoint &pos, int *row, int *column) const
{
    *row = *column = 0;
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return Hit::None;
    const SheetPainter::Areas a = areas();
    const GridGeometry g = w->geometry();
    if (a.corner.contains(pos)) return Hit::Corner;
    if (a.columnHeader.contains(pos)) {
        *column = g.columnAt(pos.x() - a.cells.left());
        return *column ? Hit::ColumnHeader : Hit::None;
    }
    if (a.rowHeader.contains(pos)) {
        *row = g.rowAt(pos.y() - a.cells.top());
        return *row ? Hit::RowHeader : Hit::None;
    }
    if (a.cells.contains(pos)) {
        *row = g.rowAt(pos.y() - a.cells.top());
        *column = g.columnAt(pos.x() - a.cells.left());
        return *row && *column ? Hit::Cell : Hit::None;
    }
    return Hit::None;
}

bool SheetGridWindow::passMouseHooks(win::UINT message, QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    const QPoint local = event->position().toPoint();
    return win::DispatchInput(m_hwnd, message, keyFlags(event->modifiers()),
                              win::MAKELPARAM(unsigned(local.x()), unsigned(local.y())),
                              win::POINT{global.x(), global.y()});
}

void SheetGridWindow::mousePressEvent(QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (!passMouseHooks(left ? win::WM_LBUTTONDOWN : win::WM_RBUTTONDOWN, event) || !left) return;
    if (!commitEdit()) return;
    setFocus(Qt::MouseFocusReason);
    int row = 0, column = 0;
    const Hit hit = hitTest(event->position().toPoint(), &row, &column);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    switch (hit) {
    case Hit::Cell:
        moveActive(row, column, extend);
        m_dragging = SheetCursor::Drag::Cells;
        break;
    case Hit::ColumnHeader:
        select(m_cursor.columnsTo(column, extend), 1, m_cursor.activeColumn(), true);
        m_dragging = SheetCursor::Drag::Columns;
        break;
    case Hit::RowHeader:
        select(m_cursor.rowsTo(row, extend), m_cursor.activeRow(), 1, true);
        m_dragging = SheetCursor::Drag::Rows;
        break;
    case Hit::Corner:
        select(CellRect{1, 1, CellAddress::MaxRows, CellAddress::MaxColumns}, 1, 1, true);
        return;
    case Hit::None:
        return;
    }
    m_dragSelection = m_cursor.known();
}

void SheetGridWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging == SheetCursor::Drag::None) return;
    std::shared_ptr<Window> w = window();
    if (!w || !sheet()) return;
    const SheetPainter::Areas a = areas();
    const GridGeometry g = w->geometry();
    const QPoint p = event->position().toPoint();
    const int row = g.rowAt(std::clamp(p.y() - a.cells.top(), 0, a.cells.height() - 1));
    const int column = g.columnAt(std::clamp(p.x() - a.cells.left(), 0, a.cells.width() - 1));
    const CellRect rect = m_cursor.dragTo(m_dragging, row, column, m_dragSelection);
    if (SheetCursor::same(rect, m_dragSelection)) return;
    m_dragSelection = rect;
    update();
}

void SheetGridWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    const bool passed = passMouseHooks(left ? win::WM_LBUTTONUP : win::WM_RBUTTONUP, event);
    if (!left || m_dragging == SheetCursor::Drag::None) return;
    m_dragging = SheetCursor::Drag::None;
    if (passed && !SheetCursor::same(m_dragSelection, m_cursor.known()))
        select(m_dragSelection, m_cursor.activeRow(), m_cursor.activeColumn(), true);
    else
        update();
}

void SheetGridWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!passMouseHooks(win::WM_LBUTTONDBLCLK, event)) return;
    int row = 0, column = 0;
    if (hitTest(event->position().toPoint(), &row, &column) != Hit::Cell) return;
    std::shared_ptr<Worksheet> ws = sheet();
    if (!ws) return;
    // The cell under the pointer is edited, even when no press chose it first.
    if (row != m_cursor.activeRow() || column != m_cursor.activeColumn())
        moveActive(row, column, false);
    beginEdit(ws->Cells(m_cursor.activeRow(), m_cursor.activeColumn()).Formula(), false);
}

void SheetGridWindow::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    const QPoint global = event->globalPosition().toPoint();
    // The wheel message goes to the sheet window, not to the bar under the cursor.
    win::DispatchInput(m_hwnd, win::WM_MOUSEWHEEL,
                       win::MAKEWPARAM(unsigned(keyFlags(event->modifiers())), unsigned(delta)),
                       win::MAKELPARAM(unsigned(global.x()), unsigned(global.y())),
                       win::POINT{global.x(), global.y()});
    event->accept();
}

bool SheetGridWindow::focusNextPrevChild(bool)
{
    return false; // Tab moves the active cell
}

void SheetGridWindow::keyPressEvent(QKeyEvent *event)
{
    if (editing()) { // keys that reach the window while a cell is edited belong to the editor
        m_editor->take(event);
        return;
    }
    if (navigationKey(event)) return;
    switch (event->key()) {
    case Qt::Key_F2:
        if (std::shared_ptr<Worksheet> ws = sheet())
            beginEdit(ws->Cells(m_cursor.activeRow(), m_cursor.activeColumn()).Formula(), false);
        return;
    case Qt::Key_Delete:
        clearSelection();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        text.at(0).isPrint()) {
        beginEdit(text, true);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SheetGridWindow::navigationKey(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int row = shift ? m_cursor.anchorRow() : m_cursor.activeRow();
    const int column = shift ? m_cursor.anchorColumn() : m_cursor.activeColumn();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveActive(row + (event->key() == Qt::Key_Up ? -1 : 1), column, shift);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        moveActive(row, column + (event->key() == Qt::Key_Left ? -1 : 1), shift);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        pageActive(event->key() == Qt::Key_PageUp ? -1 : 1, shift);
        return true;
    case Qt::Key_Home:
        moveActive(control ? 1 : row, 1, shift);
        return true;
    case Qt::Key_End:
        if (!control) return false;
        if (std::shared_ptr<Worksheet> ws = sheet()) {
            CellRect used{1, 1, 1, 1};
            CellStore::usedArea(ws->data(), &used);
            moveActive(used.lastRow, used.lastColumn, shift);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveActive(m_cursor.activeRow() + (shift ? -1 : 1), m_cursor.activeColumn(), false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        moveActive(m_cursor.activeRow(),
                   m_cursor.activeColumn() + (event->key() == Qt::Key_Tab ? 1 : -1), false);
        return true;
    default:
        return false;
    }
}

void SheetGridWindow::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed text (Chinese input) starts editing like typing does.
    if (!sheet()) return;
    if (!editing()) beginEdit(QString(), true);
    if (m_editor) m_editor->take(event);
}

// --- editing ---

void SheetGridWindow::beginEdit(const QString &text, bool typed)
{
    std::shared_ptr<Worksheet> ws = sheet();
    if (!ws) return;
    if (!m_editor) {
        m_editor = new SheetCellEditor(this);
        connect(m_editor, &SheetCellEditor::accepted, this, &SheetGridWindow::editAccepted);
        connect(m_editor, &SheetCellEditor::cancelled, this, &SheetGridWindow::cancelEdit);
        connect(m_editor, &SheetCellEditor::left, this, &SheetGridWindow::editLeft);
    }
    ensureVisible(m_cursor.activeRow(), m_cursor.activeColumn());
    m_editor->begin(text, typed);
    placeEditor();
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->end(false);
}

void SheetGridWindow::placeEditor()
{
    // Also while the editor is still hidden: it is placed before it shows.
    if (!m_editor) return;
    const QRect cell = cellRect(m_cursor.activeRow(), m_cursor.activeColumn());
    std::shared_ptr<Window> w = cell.isEmpty() ? nullptr : window();
    const double scale = w ? w->geometry().scale() * 72.0 / 96.0 : 1.0;
    m_editor->placeOver(cell, areas().cells.right(),
                        std::max(6, int(kCellFontPixels * scale + 0.5)));
}

bool SheetGridWindow::commitEdit()
{
    if (!editing()) return true;
    if (m_committing) return false;
    std::shared_ptr<Worksheet> ws = sheet();
    if (!ws) {
        cancelEdit();
        return true;
    }
    m_committing = true;
    const QString text = m_editor->text();
    bool ok = true;
    try {
        Range cell = ws->Cells(m_cursor.activeRow(), m_cursor.activeColumn());
        if (text.isEmpty())
            cell.ClearContents();
        else
            cell.setFormula(text); // the Change event
    } catch (const BasicError &e) {
        ok = false;
        showError(e.description());
    }
    if (ok) {
        m_editor->hide();
        setFocus(Qt::OtherFocusReason);
    } else if (m_editor) {
        m_editor->setFocus(Qt::OtherFocusReason);
    }
    m_committing = false;
    return ok;
}

void SheetGridWindow::cancelEdit()
{
    if (!editing()) return;
    m_editor->hide();
    setFocus(Qt::OtherFocusReason);
}

void SheetGridWindow::editAccepted(int rowStep, int columnStep)
{
    if (commitEdit())
        moveActive(m_cursor.activeRow() + rowStep, m_cursor.activeColumn() + columnStep, false);
}

void SheetGridWindow::editLeft()
{
    if (!m_committing) commitEdit();
}

void SheetGridWindow::copySelection()
{
    std::shared_ptr<Worksheet> ws = sheet();
    if (!ws) return;
    const QString refused = SheetCellCommands::copy(*ws, selection());
    if (!refused.isEmpty()) showError(refused);
}

void SheetGridWindow::clearSelection()
{
    std::shared_ptr<Worksheet> ws = sheet();
    if (!ws) return;
    try {
        SheetCellCommands::clear(ws, selection());
    } catch (const BasicError &e) {
        showError(e.description());
    }
}

void SheetGridWindow::showError(const QString &message)
{
    win::MsgBox(message, win::vbCritical, QStringLiteral("Quorva"));
}

} // namespace excel
