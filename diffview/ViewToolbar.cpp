#include "diffview/ViewToolbar.h"

#include "core/Twips.h"
#include "ui/TwipsGeometry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace tg = TwipsGeometry;

namespace {

constexpr int kButtonWidth = 420;
constexpr int kGap = 100;

} // namespace

ViewToolbar::ViewToolbar(const Controls &controls) : m_C(controls) {}

void ViewToolbar::dress(QStyle *style)
{
    const struct
    {
        const char *key;
        QStyle::StandardPixmap picture;
        const char *tip;
    } buttons[] = {{"DOWN_ARROW", QStyle::SP_ArrowDown, "下一个差异"},
                   {"UP_ARROW", QStyle::SP_ArrowUp, "上一个差异"},
                   {"RIGHT_ARROW", QStyle::SP_ArrowRight, "复制到右边"},
                   {"LEFT_ARROW", QStyle::SP_ArrowLeft, "复制到左边"}};
    for (int i = 0; i < 4; ++i) {
        QToolButton *b = m_C.buttons[i];
        b->setProperty("Key", QString::fromLatin1(buttons[i].key));
        b->setIcon(style->standardIcon(buttons[i].picture));
        b->setToolTip(QString::fromUtf8(buttons[i].tip));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_C.compareAgain->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
}

void ViewToolbar::place()
{
    int left = 0;
    for (int i = 0; i < m_C.buttons.size(); ++i) {
        tg::move(m_C.buttons[i], left, 0, kButtonWidth, kButtonWidth);
        if (i < 2) left += kButtonWidth;
    }
    const auto atLeast = [](QWidget *w, int twips) {
        return std::max(twips, Twips::fromPixels(w->sizeHint().width()));
    };
    tg::move(m_C.noMoreDiff, left + kGap, 20, atLeast(m_C.noMoreDiff, 1900), 400);
    left = tg::left(m_C.noMoreDiff) + tg::width(m_C.noMoreDiff) + kGap;
    tg::move(m_C.zoom, left, 0, atLeast(m_C.zoom, 1100), 400);
    left += tg::width(m_C.zoom) + kGap;
    tg::move(m_C.compareAgain, left, 0, atLeast(m_C.compareAgain, 500), 400);
    left += tg::width(m_C.compareAgain) + kGap;
    tg::move(m_C.quit, left, 0, atLeast(m_C.quit, 900), 400);
    left += tg::width(m_C.quit) + kGap;
    tg::move(m_C.options, left, 0, atLeast(m_C.options, 1200), 400);
    left += tg::width(m_C.options) + kGap;
    tg::move(m_C.result, left, 20, 2600, 400);
    chain();
}

void ViewToolbar::init()
{
    for (int i = 0; i < m_C.buttons.size(); ++i)
        m_C.buttons.at(i)->setVisible(i < 2);
    m_C.compareAgain->setToolTip(QStringLiteral("再次比较"));
    tg::move(m_C.zoom, tg::left(m_C.zoom), 0);
    tg::move(m_C.compareAgain, tg::left(m_C.compareAgain), 0);
}

void ViewToolbar::chain()
{
    // The gaps are not whole pixels: each box follows its neighbour's edge as shown.
    QPushButton *quit = m_C.quit;
    tg::move(quit, tg::left(quit), 0, tg::width(quit), 400);
    tg::move(m_C.options, tg::left(quit) + tg::width(quit) + kGap, tg::top(quit),
             tg::width(m_C.options), tg::height(quit));
    tg::move(m_C.result, tg::left(m_C.options) + tg::width(m_C.options) + kGap, tg::top(quit) + 20,
             tg::width(m_C.result), tg::height(quit));
    if (m_C.buttons.size() > 1) {
        QToolButton *second = m_C.buttons.at(1);
        tg::move(m_C.noMoreDiff, tg::left(second) + tg::width(second) + kGap, tg::top(quit) + 20,
                 tg::width(m_C.noMoreDiff), tg::height(quit));
    }
}

void ViewToolbar::setBusy(bool busy)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_C.zoom, m_C.compareAgain, m_C.options})
        w->setEnabled(!busy);
    for (QToolButton *b : m_C.buttons)
        b->setEnabled(!busy);
}
