// The view with the real pairing library: scrolling one hosted window scrolls the other, the
// view hears of it, and closing the view removes the linkage.

#include "diffview/PairwinHookManager.h"
#include "diffview/tests/ViewFixture.h"
#include "engine/TSingleSideConfig.h"
#include "platform/excel/Application.h"
#include "platform/excel/Window.h"
#include "platform/excel/windows/SheetGridWindow.h"
#include "platform/win/Windows.h"
#include "tests/support/ScrollBarParts.h"
#include "tests/support/SheetWindowControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

class PairedScrolling : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_TRUE(m_registry.isValid());
        // An empty registry: the library is found beside the program.
        qputenv("QUORVA_REGISTRY", m_registry.filePath(QStringLiteral("registry.reg")).toUtf8());
    }
    void TearDown() override
    {
        ViewFixture::TearDown();
        qunsetenv("QUORVA_REGISTRY");
    }
    std::shared_ptr<excel::Window> window(bool left) const
    {
        return (left ? core->m_leftObj : core->m_rightObj)->GetExcelApp()->ActiveWindow();
    }
    // The view links its windows through the pairing library from the build's folder, without
    // the registry.
    void useRealPairing()
    {
        viewSeam.services().createHookManager = [] {
            return PairwinHookManager::create(QStringLiteral(PAIRWIN_FOLDER "/"));
        };
    }
    int scrollRow(bool left) const { return window(left)->ScrollRow(); }
    int scrollColumn(bool left) const { return window(left)->ScrollColumn(); }
    QTemporaryDir m_registry;
};

} // namespace

TEST_F(PairedScrolling, BothWindowsScrollTogether)
{
    makeBooks(QStringLiteral(R"PY(
rows = [["k%d" % i, i] for i in range(1, 401)]
book("L.xlsx", rows)
book("R.xlsx", rows)
)PY"));
    useRealPairing();
    run([&](frmLeftRight &view) {
        EXPECT_NE(win::FindWindow(QString(), QStringLiteral("Qx_SpyHookWindow")), 0);
        for (bool left : {true, false}) {
            control<QLineEdit>(&view, "txtNoMoreDiff")->show();
            view.NeedNotReDraw();
            QScrollBar *bar = verticalBar(grid(view, left));
            const int before = scrollRow(left);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              scrollBarPart(bar, QStyle::SC_ScrollBarAddPage));
            for (int i = 0; i < 6; ++i) // what the handling posts is delivered too
                settle();
            EXPECT_GT(scrollRow(left), before);
            EXPECT_EQ(scrollRow(!left), scrollRow(left)) << (left ? "left" : "right");
            EXPECT_FALSE(control<QLineEdit>(&view, "txtNoMoreDiff")->isVisible())
                << "a scroll hides the line";
            EXPECT_TRUE(view.redrawPending()) << "the marks follow";
        }
        QTest::mouseClick(control<QPushButton>(&view, "CmdQuit"), Qt::LeftButton);
    });
    EXPECT_EQ(win::FindWindow(QString(), QStringLiteral("Qx_SpyHookWindow")), 0)
        << "the linkage ended with the view";
    EXPECT_TRUE(boxes.shown().empty());
}

// The keys scroll a side as the bars do: the other side follows, down, across and back.
TEST_F(PairedScrolling, KeysScrollBothWindowsTogether)
{
    makeBooks(QStringLiteral(R"PY(
rows = [["k%d" % i] + [i * 100 + c for c in range(1, 40)] for i in range(1, 401)]
book("L.xlsx", rows)
book("R.xlsx", rows)
)PY"));
    useRealPairing();
    run([&](frmLeftRight &view) {
        for (bool left : {true, false}) {
            SCOPED_TRACE(left ? "keys on the left" : "keys on the right");
            excel::SheetGridWindow *g = grid(view, left);
            window(left)->setScrollRow(1);
            window(!left)->setScrollRow(1);
            QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, g->cellRect(1, 1).center());
            settle();
            const struct
            {
                const char *what;
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                int times;
            } steps[] = {
                {"Down 60 times", Qt::Key_Down, Qt::NoModifier, 60},
                {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 1},
                {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 1},
                {"Right 30 times", Qt::Key_Right, Qt::NoModifier, 30},
                {"Home", Qt::Key_Home, Qt::NoModifier, 1},
                {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 1},
                {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
            };
            int row = scrollRow(left), column = scrollColumn(left);
            for (const auto &step : steps) {
                SCOPED_TRACE(step.what);
                for (int i = 0; i < step.times; ++i)
                    QTest::keyClick(g, step.key, step.modifiers);
                for (int i = 0; i < 6; ++i) // what the linkage posts is delivered too
                    settle();
                EXPECT_TRUE(scrollRow(left) != row || scrollColumn(left) != column)
                    << "the keys scrolled the side";
                row = scrollRow(left);
                column = scrollColumn(left);
                EXPECT_EQ(scrollRow(!left), row);
                EXPECT_EQ(scrollColumn(!left), column);
            }
        }
        QTest::mouseClick(control<QPushButton>(&view, "CmdQuit"), Qt::LeftButton);
    });
    EXPECT_TRUE(boxes.shown().empty());
}
