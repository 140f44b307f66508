#include "platform/win/formtemplate/FormLayout.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Far beyond any screen, and still cheap to search.
const int kAmple = 1 << 14;

QRect inPixels(const FormLayout &layout, const QRectF &r)
{
    return QRect(layout.toPixels(r.x()), layout.toPixels(r.y()),
                 std::max(0, layout.toPixels(r.width())), std::max(0, layout.toPixels(r.height())));
}

// The size a caption needs in pixels, or an invalid size for a control without one.
QSize captionNeed(QWidget *w, int designWidth)
{
    // Measured with the font and style it will be shown with.
    w->ensurePolished();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty()) return {};
        // A wrapped caption keeps its width and takes the lines it needs.
        if (l->wordWrap()) return QSize(0, l->heightForWidth(designWidth));
        return l->sizeHint();
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text().isEmpty()) return {};
        return b->sizeHint();
    }
    return {};
}

// Where a frame's contents start below its caption, in pixels, at the given size.
int contentsTop(QGroupBox *frame, QSize size)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!frame->title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    option.rect = QRect(QPoint(), size);
    return frame->style()
        ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, frame)
        .top();
}

bool overlaps(double a0, double a1, double b0, double b1)
{
    return a0 < b1 && b0 < a1;
}

} // namespace

FormLayout::Units FormLayout::pixels()
{
    return {[](double length) { return int(std::lround(length)); },
            [](int pixels) { return double(pixels); }};
}

FormLayout::FormLayout(QWidget *window, QSize designClient, Units units)
    : m_window(window), m_designClient(designClient), m_units(std::move(units))
{
}

void FormLayout::build(const std::vector<FormTemplate::Control> &controls,
                       const FormTemplate::Made &made, const Origin &origin)
{
    QHash<QString, int> byName;
    std::vector<std::array<QString, 3>> followNames; // followX, followY, own name
    size_t row = 0;
    const auto take = [&](QWidget *w, int index) {
        const FormTemplate::Control &c = controls[row++];
        if (!c.rect.isNull()) {
            Item item;
            item.widget = w;
            if (c.parent.isEmpty())
                item.parent = -1;
            else
                item.parent = byName.value(c.parent, -2);
            const QPoint from = origin ? origin(c.parent) : QPoint();
            item.design = QRectF(c.rect.translated(-from));
            item.anchor = c.anchor;
            followNames.push_back({c.anchor.followX, c.anchor.followY, c.name});
            if (!byName.contains(c.name)) byName.insert(c.name, int(m_items.size()));
            m_items.push_back(item);
        }
        if (made) made(w, index);
    };
    FormTemplate::build(
        m_window, controls,
        [this, &origin](QWidget *w, const QRect &r, const QString &parent) {
            const QPoint from = origin ? origin(parent) : QPoint();
            w->setGeometry(inPixels(*this, QRectF(r.translated(-from))));
        },
        take);

    // A sibling may come later in the table (the table keeps the language texts' order).
    const auto sibling = [&](const QString &name, const QString &of) {
        if (name.isEmpty()) return -1;
        const int i = byName.value(name, -1);
        if (i < 0)
            throw std::logic_error("form layout: control " + of.toStdString() +
                                   " follows an unknown sibling " + name.toStdString());
        return i;
    };
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        item.followX = sibling(followNames[i][0], followNames[i][2]);
        item.followY = sibling(followNames[i][1], followNames[i][2]);
        if (item.followX >= 0)
            item.beforeX = item.design.right() <= m_items[size_t(item.followX)].design.left();
        if (item.followY >= 0)
            item.beforeY = item.design.bottom() <= m_items[size_t(item.followY)].design.top();
    }
    // Each control is placed after its parent and the siblings it follows.
    m_order.clear();
    std::vector<int> state(m_items.size(), 0); // 1: being placed, 2: placed
    std::function<void(int)> visit = [&](int i) {
        if (i < 0 || state[size_t(i)] == 2) return;
        if (state[size_t(i)] == 1)
            throw std::logic_error("form layout: controls follow each other in a circle");
        state[size_t(i)] = 1;
        const Item &item = m_items[size_t(i)];
        visit(item.parent);
        visit(item.followX);
        visit(item.followY);
        state[size_t(i)] = 2;
        m_order.push_back(size_t(i));
    };
    for (size_t i = 0; i < m_items.size(); ++i)
        visit(int(i));
    fitCaptions();
}

void FormLayout::fitBases()
{
    for (Item &item : m_items) {
        item.base = item.design;
        if (item.anchor.keepSize) continue;
        const QSize need = captionNeed(item.widget, toPixels(item.design.width()));
        if (!need.isValid()) continue;
        const double grownW = std::max(0.0, fromPixels(need.width()) - item.design.width());
        const double grownH = std::max(0.0, fromPixels(need.height()) - item.design.height());
        item.base.setWidth(item.design.width() + grownW);
        item.base.setHeight(item.design.height() + grownH);
        // A control kept at the right or bottom edge keeps that edge and grows the other way.
        if (item.anchor.keepRight >= 1 && item.anchor.stretchRight == 0)
            item.base.moveLeft(item.design.left() - grownW);
        if (item.anchor.keepBottom >= 1 && item.anchor.stretchBottom == 0)
            item.base.moveTop(item.design.top() - grownH);
        item.runtimeSmallest = item.runtimeSmallest.expandedTo(item.base.size());
    }
    // A frame whose caption takes more room than designed: its controls move down below it,
    // and the frame grows when they would reach its bottom edge. Inner frames first.
    for (size_t f = m_items.size(); f-- > 0;) {
        auto *frame = qobject_cast<QGroupBox *>(m_items[f].widget);
        if (!frame) continue;
        const QRectF fr = m_items[f].base;
        double highest = std::numeric_limits<double>::max();
        for (const Item &c : m_items)
            if (c.parent == int(f)) highest = std::min(highest, c.base.top());
        if (highest == std::numeric_limits<double>::max()) continue;
        const int top = contentsTop(frame, QSize(toPixels(fr.width()), toPixels(fr.height())));
        const double shift = std::max(0.0, fromPixels(top + 1) - highest);
        double lowest = 0;
        for (Item &c : m_items)
            if (c.parent == int(f)) {
                c.base.translate(0, shift);
                lowest = std::max(lowest, c.base.bottom());
            }
        m_items[f].base.setHeight(std::max(fr.height(), lowest + fromPixels(3)));
    }
}

void FormLayout::fitCaptions()
{
    for (Item &item : m_items)
        item.runtimeSmallest = QSizeF(0, 0);
    fitBases();
    if (m_holdMinimum) m_window->setMinimumSize(minimumSize());
    apply();
}

void FormLayout::setSmallest(QWidget *control, QSizeF smallest)
{
    for (Item &item : m_items)
        if (item.widget == control) item.anchor.smallest = smallest.toSize();
    if (m_holdMinimum) m_window->setMinimumSize(minimumSize());
}

std::vector<QRectF> FormLayout::place(QSizeF client) const
{
    std::vector<QRectF> placed(m_items.size());
    for (const size_t i : m_order) {
        const Item &item = m_items[i];
        const FormTemplate::Anchor &a = item.anchor;
        // A parent the layout does not size keeps its size.
        QSizeF growth(0, 0);
        if (item.parent == -1)
            growth = client - m_designClient;
        else if (item.parent >= 0)
            growth = placed[size_t(item.parent)].size() - m_items[size_t(item.parent)].base.size();
        const QRectF &b = item.base;
        double x = b.left() + a.keepRight * growth.width();
        double w = b.width() + a.stretchRight * growth.width();
        double y = b.top() + a.keepBottom * growth.height();
        double h = b.height() + a.stretchBottom * growth.height();
        if (item.followX >= 0) {
            const QRectF &s = placed[size_t(item.followX)];
            // The gap between the two as designed.
            const QRectF &sd = m_items[size_t(item.followX)].design;
            const QRectF &d = item.design;
            if (!item.beforeX) {
                x = s.right() + (d.left() - sd.right());
            } else if (a.stretchRight > 0) {
                w = s.left() - (sd.left() - d.right()) - x;
            } else {
                x = s.left() - (sd.left() - d.right()) - w;
            }
        }
        if (item.followY >= 0) {
            const QRectF &s = placed[size_t(item.followY)];
            const QRectF &sd = m_items[size_t(item.followY)].design;
            const QRectF &d = item.design;
            if (!item.beforeY) {
                y = s.bottom() + (d.top() - sd.bottom());
            } else if (a.stretchBottom > 0) {
                h = s.top() - (sd.top() - d.bottom()) - y;
            } else {
                y = s.top() - (sd.top() - d.bottom()) - h;
            }
        }
        placed[i] = QRectF(x, y, std::max(0.0, w), std::max(0.0, h));
    }
    return placed;
}

QHash<QWidget *, QRect> FormLayout::placementFor(QSize client) const
{
    const std::vector<QRectF> placed =
        place(QSizeF(fromPixels(client.width()), fromPixels(client.height())));
    QHash<QWidget *, QRect> result;
    for (size_t i = 0; i < m_items.size(); ++i)
        result.insert(m_items[i].widget, inPixels(*this, placed[i]));
    return result;
}

void FormLayout::apply()
{
    const QHash<QWidget *, QRect> placement = placementFor(m_window->size());
    for (const Item &item : m_items)
        item.widget->setGeometry(placement.value(item.widget));
}

bool FormLayout::works(QSize client, bool horizontal) const
{
    const QHash<QWidget *, QRect> placed = placementFor(client);
    const auto along = [horizontal](const QRect &r) {
        return horizontal ? std::pair{r.left(), r.left() + r.width()}
                          : std::pair{r.top(), r.top() + r.height()};
    };
    const auto across = [horizontal](const QRectF &r) {
        return horizontal ? std::pair{r.top(), r.bottom()} : std::pair{r.left(), r.right()};
    };
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        const QRect r = placed.value(item.widget);
        // Its smallest size: the caption's, the rule's, or one found at run time.
        const QSizeF least = item.runtimeSmallest.expandedTo(QSizeF(item.anchor.smallest));
        const int length = horizontal ? r.width() : r.height();
        if (length < toPixels(horizontal ? least.width() : least.height())) return false;
        // Inside its parent, where the design has it inside.
        if (item.parent != -2) {
            const QSizeF parentBase =
                item.parent == -1 ? m_designClient : m_items[size_t(item.parent)].base.size();
            const QSize parentNow = item.parent == -1
                                        ? client
                                        : placed.value(m_items[size_t(item.parent)].widget).size();
            const auto [lo, hi] = along(r);
            const double baseEnd = horizontal ? item.base.right() : item.base.bottom();
            const double baseLimit = horizontal ? parentBase.width() : parentBase.height();
            if (baseEnd <= baseLimit + 1e-9 &&
                (lo < 0 || hi > (horizontal ? parentNow.width() : parentNow.height())))
                return false;
        }
        // Clear of each sibling it is clear of in the design, beside it.
        for (size_t j = i + 1; j < m_items.size(); ++j) {
            const Item &other = m_items[j];
            if (other.parent != item.parent) continue;
            const auto [a0, a1] = across(item.base);
            const auto [b0, b1] = across(other.base);
            if (!overlaps(a0, a1, b0, b1)) continue;
            const double s0 = horizontal ? item.base.left() : item.base.top();
            const double s1 = horizontal ? item.base.right() : item.base.bottom();
            const double t0 = horizontal ? other.base.left() : other.base.top();
            const double t1 = horizontal ? other.base.right() : other.base.bottom();
            if (overlaps(s0, s1, t0, t1)) continue;
            const auto [p0, p1] = along(r);
            const auto [q0, q1] = along(placed.value(other.widget));
            if (p0 < q1 && q0 < p1) return false;
        }
    }
    return true;
}

QSize FormLayout::minimumSize() const
{
    const QSize design(toPixels(m_designClient.width()), toPixels(m_designClient.height()));
    const auto smallest = [](const auto &fits) {
        // Rules that never work: no smallest size rather than a huge one.
        if (!fits(kAmple)) return 0;
        int low = 0, high = kAmple; // fits(high); below low nothing fits
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (fits(mid))
                high = mid;
            else
                low = mid + 1;
        }
        return high;
    };
    return QSize(smallest([&](int w) { return works(QSize(w, design.height()), true); }),
                 smallest([&](int h) { return works(QSize(design.width(), h), false); }));
}

QSize FormLayout::sizeHint() const
{
    const QSize design(toPixels(m_designClient.width()), toPixels(m_designClient.height()));
    return design.expandedTo(minimumSize());
}
