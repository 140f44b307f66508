#include "platform/excel/windows/SheetCellEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace excel {

SheetCellEditor::SheetCellEditor(QWidget *grid) : QLineEdit(grid)
{
    setObjectName(QStringLiteral("qx_cell_editor"));
    setFrame(false);
    hide();
}

void SheetCellEditor::begin(const QString &text, bool typed)
{
    m_typed = typed;
    setText(text);
}

void SheetCellEditor::take(QEvent *event)
{
    if (m_taking) {
        event->ignore();
        return;
    }
    m_taking = true;
    QCoreApplication::sendEvent(this, event);
    m_taking = false;
}

void SheetCellEditor::placeOver(const QRect &cell, int cellsRight, int pixelSize)
{
    if (cell.isEmpty()) {
        move(-10000, -10000);
        return;
    }
    QFont f = parentWidget()->font();
    f.setPixelSize(pixelSize);
    setFont(f);
    const int wanted = QFontMetrics(f).horizontalAdvance(text()) + 12;
    const int right = std::min(cellsRight, cell.left() + std::max(cell.width(), wanted));
    setGeometry(QRect(cell.topLeft(), QPoint(right, cell.bottom())));
}

bool SheetCellEditor::event(QEvent *event)
{
    if (event->type() == QEvent::FocusOut && editing()) {
        // Clicking elsewhere keeps what was typed.
        if (QApplication::activeModalWidget() == nullptr) emit left();
    } else if (event->type() == QEvent::KeyPress && keyPressed(static_cast<QKeyEvent *>(event))) {
        return true;
    }
    return QLineEdit::event(event);
}

bool SheetCellEditor::keyPressed(QKeyEvent *key)
{
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    int dr = 0, dc = 0;
    switch (key->key()) {
    case Qt::Key_Escape:
        emit cancelled();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        dr = shift ? -1 : 1;
        break;
    case Qt::Key_Tab:
        dc = 1;
        break;
    case Qt::Key_Backtab:
        dc = -1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!m_typed) return false; // F2 editing: the keys move the text cursor
        dr = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
        dc = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
        break;
    default:
        return false;
    }
    emit accepted(dr, dc);
    return true;
}

} // namespace excel
