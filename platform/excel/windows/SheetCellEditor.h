#pragma once

#include <QLineEdit>

namespace excel {

// The editor laid over the active cell of the sheet window while the user edits it. It ends
// editing through signals to the sheet window, which enters the text into the cell.
//
// Keys and composed text that reach the sheet window during editing are handed here; one the
// editor leaves unhandled goes back to its parent, the sheet window, and is dropped there
// instead of going round again.
class SheetCellEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit SheetCellEditor(QWidget *grid);

    // Shows the editor with that text and takes the focus. Typing into a cell (`typed`) lets
    // the arrow keys end editing; with F2 they move the text cursor.
    void begin(const QString &text, bool typed);
    bool editing() const { return !isHidden(); }
    // Hands over an input event that reached the sheet window while editing.
    void take(QEvent *event);
    // Over the cell (widget coordinates of the sheet window), wide enough for the text but not
    // beyond the cells' right edge, in the cells' font size. An empty cell rectangle (scrolled
    // away) puts the editor out of sight, keeping its text until the cell comes back.
    void placeOver(const QRect &cell, int cellsRight, int pixelSize);

signals:
    // Enter, Tab or an arrow while typing: the text is kept and the active cell moves by this.
    void accepted(int rowStep, int columnStep);
    // Escape: the text is dropped.
    void cancelled();
    // The focus went elsewhere while editing and no modal window took it: the text is kept.
    void left();

protected:
    bool event(QEvent *event) override;

private:
    bool keyPressed(QKeyEvent *key);

    bool m_typed = false;
    bool m_taking = false; // an input event from the sheet window is being handed in
};

} // namespace excel
