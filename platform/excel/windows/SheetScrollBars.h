#pragma once

#include "platform/win/WinTypes.h"

#include <QObject>

class QRect;
class QScrollBar;
class QWheelEvent;

namespace excel {

class Window;

// The sheet window's two scroll bars (class "ScrollBar", its only child windows). A bar only
// asks: its request reaches the sheet window as WM_VSCROLL / WM_HSCROLL sent with the bar's
// handle (then SB_ENDSCROLL when the bar is let go), and the sheet window decides where it
// scrolls to. The wheel over a bar scrolls the sheet window.
class SheetScrollBars : public QObject
{
    Q_OBJECT

public:
    SheetScrollBars(QWidget *grid, win::HWND gridHandle, win::DWORD thread);

    // The bars' thickness in pixels.
    int extent() const { return m_extent; }
    void place(const QRect &vertical, const QRect &horizontal);
    // Ranges, pages and positions follow the window's view; without a sheet shown (`window`
    // null) the bars are off.
    void follow(const Window *window);
    // Scrolls the sheet window as a dragged thumb does: SB_THUMBPOSITION at that position.
    void sendThumb(bool vertical, int position);

signals:
    // A bar's request was handled: the bars should show where the window went.
    void asked();
    // The wheel turned over a bar.
    void wheelTurned(QWheelEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void action(bool vertical, int action);
    void released(bool vertical);
    QScrollBar *bar(bool vertical) const { return vertical ? m_vbar : m_hbar; }
    win::HWND handle(bool vertical) const { return vertical ? m_vbarHwnd : m_hbarHwnd; }
    void send(bool vertical, int code, int position);

    win::HWND m_grid;
    QScrollBar *m_vbar;
    QScrollBar *m_hbar;
    win::HWND m_vbarHwnd = 0;
    win::HWND m_hbarHwnd = 0;
    int m_extent = 16;
    bool m_thumbMoved[2] = {false, false};
};

} // namespace excel
