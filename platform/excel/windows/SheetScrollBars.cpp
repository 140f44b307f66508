#include "platform/excel/windows/SheetScrollBars.h"

#include "platform/excel/Window.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace excel {

SheetScrollBars::SheetScrollBars(QWidget *grid, win::HWND gridHandle, win::DWORD thread)
    : QObject(grid), m_grid(gridHandle), m_vbar(new QScrollBar(Qt::Vertical, grid)),
      m_hbar(new QScrollBar(Qt::Horizontal, grid))
{
    m_vbar->setObjectName(QStringLiteral("qx_vertical_bar"));
    m_hbar->setObjectName(QStringLiteral("qx_horizontal_bar"));
    m_extent = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_vbar);
    m_vbarHwnd = win::registerWindow(m_vbar, QStringLiteral("ScrollBar"),
                                     win::WS_CHILD | win::WS_VISIBLE | win::SBS_VERT, thread);
    m_hbarHwnd = win::registerWindow(m_hbar, QStringLiteral("ScrollBar"),
                                     win::WS_CHILD | win::WS_VISIBLE | win::SBS_HORZ, thread);
    for (QScrollBar *b : {m_vbar, m_hbar}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        const bool vertical = b == m_vbar;
        connect(b, &QAbstractSlider::actionTriggered, this,
                [this, vertical](int a) { action(vertical, a); });
    }
}

void SheetScrollBars::place(const QRect &vertical, const QRect &horizontal)
{
    m_vbar->setGeometry(vertical);
    m_hbar->setGeometry(horizontal);
}

void SheetScrollBars::follow(const Window *w)
{
    m_vbar->setEnabled(w);
    m_hbar->setEnabled(w);
    if (!w) return;
    int rows = 0, columns = 0;
    w->extent(&rows, &columns);
    const Window::View v = w->view();
    const GridGeometry g = w->geometry();
    QSignalBlocker quietV(m_vbar), quietH(m_hbar);
    m_vbar->setRange(0, rows - 1);
    m_vbar->setPageStep(g.fullRows());
    m_vbar->setSliderPosition(v.scrollRow - 1);
    m_vbar->setValue(v.scrollRow - 1);
    m_hbar->setRange(0, columns - 1);
    m_hbar->setPageStep(g.fullColumns());
    m_hbar->setSliderPosition(v.scrollColumn - 1);
    m_hbar->setValue(v.scrollColumn - 1);
}

void SheetScrollBars::send(bool vertical, int code, int position)
{
    win::SendMessage(m_grid, vertical ? win::WM_VSCROLL : win::WM_HSCROLL,
                     win::MAKEWPARAM(unsigned(code), unsigned(position)),
                     win::LPARAM(handle(vertical)));
}

void SheetScrollBars::sendThumb(bool vertical, int position)
{
    send(vertical, win::SB_THUMBPOSITION, position);
}

void SheetScrollBars::action(bool vertical, int action)
{
    int code = -1;
    int pos = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = win::SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = win::SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = win::SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = win::SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = win::SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = win::SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = win::SB_THUMBTRACK;
        pos = bar(vertical)->sliderPosition();
        m_thumbMoved[vertical ? 1 : 0] = true;
        break;
    default:
        return;
    }
    send(vertical, code, pos);
    emit asked();
}

void SheetScrollBars::released(bool vertical)
{
    bool &moved = m_thumbMoved[vertical ? 1 : 0];
    if (moved) {
        moved = false;
        sendThumb(vertical, bar(vertical)->sliderPosition());
    }
    send(vertical, win::SB_ENDSCROLL, 0);
}

bool SheetScrollBars::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_vbar && watched != m_hbar) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        emit wheelTurned(static_cast<QWheelEvent *>(event)); // the wheel scrolls the window
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const bool vertical = watched == m_vbar;
        QTimer::singleShot(0, this, [this, vertical] { released(vertical); });
    }
    return false;
}

} // namespace excel
