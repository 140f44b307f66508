#include "app/SessionLayout.h"

#include "app/SessionControls.h"
#include "core/Twips.h"
#include "ui/ModListView.h"
#include "ui/TwipsGeometry.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {

// Design client size in twips.
const int kDesignWidth = 11295;
const int kDesignHeight = 8235;

// Lengths converted as TwipsGeometry converts them, so that the rules give the same pixels
// whether they are applied or only worked out.
int tw(int pixels)
{
    return Twips::fromPixels(pixels);
}

int px(double twips)
{
    return Twips::toPixels(twips);
}

QRect placed(double left, double top, double width, double height)
{
    return QRect(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

QRect movedTo(const QRect &r, double left, double top)
{
    return QRect(px(left), px(top), r.width(), r.height());
}

// Twips of a rectangle's sides.
int L(const QRect &r)
{
    return tw(r.x());
}
int T(const QRect &r)
{
    return tw(r.y());
}
int W(const QRect &r)
{
    return tw(r.width());
}
int H(const QRect &r)
{
    return tw(r.height());
}

// The least length at which `works` holds, searched below `ample`; 0 when even `ample` fails
// (a frame that leaves no room at all: no smallest size rather than a huge one).
template <typename Works> int smallestLength(int ample, const Works &works)
{
    if (!works(ample)) return 0;
    int low = 0, high = ample; // works(high), and below low nothing works
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (works(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return high;
}

// The width and height the session area's frame adds around the window.
QSize frameBorder(const QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        const QMargins margins = frame->contentsMargins();
        return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    }
    if (window->isWindow()) return window->frameGeometry().size() - window->size();
    return QSize();
}

} // namespace

QSize SessionLayout::designClient()
{
    return QSize(Twips::toPixels(kDesignWidth), Twips::toPixels(kDesignHeight));
}

std::optional<SessionLayout::TopArea> SessionLayout::topAreaFor(const Measures &m,
                                                                const QSize &outer)
{
    // Each rule reads the results of the rules before it; the other sizes are the controls'
    // own, which the layout does not change.
    const double outerW = Twips::fromPixels(outer.width());
    const double outerH = Twips::fromPixels(outer.height());
    const QRect &lblLeft = m.lblLeftFileName;
    const double w = std::round(outerW / 2 - W(lblLeft) - W(m.CmdLeftSelectFile) - 600);
    if (w < 0) return std::nullopt;
    TopArea a;
    const QRect &box = m.TxtLeftFileName;
    a.TxtLeftFileName = QRect(box.x(), box.y(), std::max(0, px(w)), box.height());
    a.CmdLeftSelectFile = movedTo(m.CmdLeftSelectFile, L(a.TxtLeftFileName) + W(a.TxtLeftFileName),
                                  T(a.TxtLeftFileName) - 50);
    a.lblrightFileName = movedTo(m.lblrightFileName,
                                 L(a.CmdLeftSelectFile) + W(a.CmdLeftSelectFile) + 300, T(lblLeft));
    a.txtRightFileName = placed(L(a.lblrightFileName) + W(a.lblrightFileName), T(a.TxtLeftFileName),
                                W(a.TxtLeftFileName), H(m.txtRightFileName));
    a.CmdRightSelectFile =
        placed(L(a.txtRightFileName) + W(a.txtRightFileName), T(a.txtRightFileName) - 50,
               W(a.CmdLeftSelectFile), H(a.CmdLeftSelectFile));
    a.CmdLeft_Refresh_Sheet = movedTo(m.CmdLeft_Refresh_Sheet, L(a.CmdLeftSelectFile),
                                      T(a.CmdLeftSelectFile) + H(a.CmdLeftSelectFile) + 50);
    a.CmdRight_Refresh_Sheet = movedTo(m.CmdRight_Refresh_Sheet, L(a.CmdRightSelectFile),
                                       T(a.CmdRightSelectFile) + H(a.CmdRightSelectFile) + 50);
    const double t = std::round(L(a.CmdRightSelectFile) + W(a.CmdRightSelectFile) - L(lblLeft));
    const int tabHeight = H(m.SSTab1);
    a.SSTab1 = placed(L(lblLeft), outerH - tabHeight - 800, t, tabHeight);
    const QRect &compare = m.CmdCompare;
    const QRect &detail = m.CmdCompareDetail;
    a.CmdCompare = movedTo(
        compare, L(a.CmdRightSelectFile) + W(a.CmdRightSelectFile) - W(detail) - W(compare) - 100,
        T(a.SSTab1) - H(compare));
    a.CmdCompareDetail = movedTo(detail, L(a.CmdCompare) + W(a.CmdCompare) + 100, T(a.CmdCompare));
    double h = std::round(T(a.CmdCompare) - T(a.CmdLeft_Refresh_Sheet) - 200);
    if (h < 0) h = 0;
    a.ListViewLeftSheets =
        placed(L(a.TxtLeftFileName), T(a.CmdLeft_Refresh_Sheet) + 100, W(a.TxtLeftFileName), h);
    a.ListViewRightSheets = placed(L(a.txtRightFileName), T(a.ListViewLeftSheets),
                                   W(a.txtRightFileName), H(a.ListViewLeftSheets));
    return a;
}

QSize SessionLayout::smallestClient(const Measures &m)
{
    const QSize border = m.border;
    // Inside the window's client area.
    const auto inside = [&](const QSize &outer, const QRect &r) {
        return r.right() < outer.width() - border.width() &&
               r.bottom() < outer.height() - border.height();
    };
    // The width rules depend on the width only, the height rules on the height only: each
    // smallest length is searched on its own, through the rules themselves.
    const int ample = 1 << 14;
    const auto widthWorks = [&](int w) {
        const QSize outer(w, ample);
        const std::optional<TopArea> a = topAreaFor(m, outer);
        return a && a->SSTab1.width() >= m.pagesWidth && a->CmdCompare.x() >= a->SSTab1.x() &&
               a->CmdCompare.x() >= a->lblrightFileName.x() && inside(outer, a->SSTab1) &&
               inside(outer, a->CmdRightSelectFile) && inside(outer, a->CmdRight_Refresh_Sheet);
    };
    const auto heightWorks = [&](int h) {
        const QSize outer(ample, h);
        const std::optional<TopArea> a = topAreaFor(m, outer);
        return a && a->ListViewLeftSheets.height() >= m.listHeight && inside(outer, a->SSTab1) &&
               a->CmdCompare.y() >= a->CmdRight_Refresh_Sheet.bottom() + 1;
    };
    return (QSize(smallestLength(ample, widthWorks), smallestLength(ample, heightWorks)) - border)
        .expandedTo(QSize(0, 0));
}

QSize SessionLayout::clientHint(const Measures &m)
{
    // The layout makes the tab control as wide as the row of file boxes, which grows with the
    // window. The designed width may be too narrow for the pages once their captions are
    // fitted to the font: the window is then made wider by what the pages lack, and never
    // smaller than the smallest size where everything works.
    const QSize design = designClient();
    const std::optional<TopArea> atDesign = topAreaFor(m, design + m.border);
    const int tab = atDesign ? atDesign->SSTab1.width() : 0;
    const int lacking = m.pagesWidth - tab;
    return (design + QSize(std::max(0, lacking), 0)).expandedTo(smallestClient(m));
}

// ---------------------------------------------------------------------------------------------
// The window

SessionLayout::SessionLayout(const QWidget *window, const SessionControls &controls)
    : m_window(window), m_c(controls)
{
}

bool SessionLayout::built() const
{
    return m_c.SSTab1 && m_c.OptCompareMethod.size() >= 2;
}

SessionLayout::Measures SessionLayout::measures() const
{
    Measures m;
    m.lblLeftFileName = m_c.lblLeftFileName->geometry();
    m.TxtLeftFileName = m_c.TxtLeftFileName->geometry();
    m.CmdLeftSelectFile = m_c.CmdLeftSelectFile->geometry();
    m.lblrightFileName = m_c.lblrightFileName->geometry();
    m.txtRightFileName = m_c.txtRightFileName->geometry();
    m.CmdLeft_Refresh_Sheet = m_c.CmdLeft_Refresh_Sheet->geometry();
    m.CmdRight_Refresh_Sheet = m_c.CmdRight_Refresh_Sheet->geometry();
    m.SSTab1 = m_c.SSTab1->geometry();
    m.CmdCompare = m_c.CmdCompare->geometry();
    m.CmdCompareDetail = m_c.CmdCompareDetail->geometry();
    m.pagesWidth = pagesWidth();
    m.listHeight = listHeightForThreeRows();
    m.border = frameBorder(m_window);
    return m;
}

QSize SessionLayout::outerSize() const
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(m_window->parentWidget())) return frame->size();
    if (m_window->isWindow()) return m_window->frameGeometry().size();
    return m_window->size();
}

int SessionLayout::pagesWidth() const
{
    const QTabWidget *tabs = m_c.SSTab1;
    int contents = 0;
    for (int i = 0; i < tabs->count(); ++i)
        for (const QWidget *c :
             tabs->widget(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            contents = std::max(contents, c->x() + c->width());
    // The tab control's frame around its pages, as the style draws it.
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.rect = QRect(0, 0, 1000, 1000);
    option.tabBarSize = tabs->tabBar()->sizeHint();
    option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    const QRect pages =
        tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs);
    // A few pixels of room on the right, as the design leaves.
    return contents + (option.rect.width() - pages.width()) + 6;
}

int SessionLayout::listHeightForThreeRows() const
{
    const QTreeWidget *list = m_c.ListViewLeftSheets;
    // A row as the list's delegate measures a sheet's name; Chinese names take the height of
    // the font that draws them.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("工作表 Sheet1");
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const int row = std::max(
        list->fontMetrics().height(),
        list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).height());
    return list->header()->sizeHint().height() + 3 * row + 2 * list->frameWidth();
}

void SessionLayout::apply() const
{
    if (!built()) return;
    const std::optional<TopArea> a = topAreaFor(measures(), outerSize());
    if (!a) return;
    m_c.TxtLeftFileName->setGeometry(a->TxtLeftFileName);
    m_c.CmdLeftSelectFile->setGeometry(a->CmdLeftSelectFile);
    m_c.lblrightFileName->setGeometry(a->lblrightFileName);
    m_c.txtRightFileName->setGeometry(a->txtRightFileName);
    m_c.CmdRightSelectFile->setGeometry(a->CmdRightSelectFile);
    m_c.CmdLeft_Refresh_Sheet->setGeometry(a->CmdLeft_Refresh_Sheet);
    m_c.CmdRight_Refresh_Sheet->setGeometry(a->CmdRight_Refresh_Sheet);
    m_c.SSTab1->setGeometry(a->SSTab1);
    m_c.CmdCompare->setGeometry(a->CmdCompare);
    m_c.CmdCompareDetail->setGeometry(a->CmdCompareDetail);
    m_c.ListViewLeftSheets->setGeometry(a->ListViewLeftSheets);
    m_c.ListViewRightSheets->setGeometry(a->ListViewRightSheets);
    const QList<QRadioButton *> &method = m_c.OptCompareMethod;
    TwipsGeometry::move(method[1], TwipsGeometry::left(method[1]), TwipsGeometry::top(method[0]));
    for (QTreeWidget *list : {m_c.ListViewLeftSheets, m_c.ListViewRightSheets})
        ModListView::SetListViewColumnWidth(list, 0, TwipsGeometry::width(list));
}

QSize SessionLayout::sizeHint() const
{
    return built() ? clientHint(measures()) : designClient();
}

std::optional<QSize> SessionLayout::minimumSizeHint() const
{
    if (!built()) return std::nullopt;
    return smallestClient(measures());
}

void SessionLayout::holdMinimumSize(QWidget *window, const SessionControls &controls)
{
    if (!controls.SSTab1) return;
    const QSize least = window->minimumSizeHint();
    if (least != window->minimumSize()) window->setMinimumSize(least);
    // The frame in the session area, which the user and the Window menu size, keeps the window
    // at that size too (it takes no minimum from the window it holds).
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        const QSize outer = least + frameBorder(window);
        if (frame->minimumSize() != outer) frame->setMinimumSize(outer);
    }
}
