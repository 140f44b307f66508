#include "app/frmMain.h"
#include "app/frmSession.h"
#include "app/tests/SessionFixture.h"
#include "core/Twips.h"
#include "tests/support/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class SessionLayout : public SessionFixture
{
protected:
    static int px(double twips) { return Twips::toPixels(twips); }
    static int right(const QWidget *w) { return w->x() + w->width(); }
    static int bottom(const QWidget *w) { return w->y() + w->height(); }
    // Resizes the session window's frame in the session area (its outer size).
    void resizeOuter(frmSession *frm, int width, int height)
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(frm->parentWidget());
        ASSERT_TRUE(frame);
        frame->resize(width, height);
        settle();
    }
};

TEST_F(SessionLayout, TheTopAreaFollowsTheWindowAtEverySize)
{
    frmSession *frm = newSession();
    ASSERT_TRUE(frm);
    window->resize(1400, 1000);
    settle();
    auto *frame = qobject_cast<QMdiSubWindow *>(frm->parentWidget());
    ASSERT_TRUE(frame);
    frame->showNormal();
    settle();
    // From the smallest size the window takes (below it the layout would not work) to larger.
    const QSize least = frame->minimumSize();
    for (const QSize outer : {least, least + QSize(19, 150), QSize(1100, 760),
                              QSize(least.width() + 141, least.height() + 3)}) {
        resizeOuter(frm, outer.width(), outer.height());
        const std::string at = std::to_string(outer.width()) + "x" + std::to_string(outer.height());
        // Both file boxes are as wide as half the window allows.
        const int w = px(std::round(
            Twips::fromPixels(outer.width()) / 2 -
            Twips::fromPixels(control<QLabel>(frm, "lblLeftFileName")->width()) -
            Twips::fromPixels(control<QToolButton>(frm, "CmdLeftSelectFile")->width()) - 600));
        EXPECT_NEAR(control<QLineEdit>(frm, "TxtLeftFileName")->width(), w, 1) << at;
        EXPECT_EQ(control<QLineEdit>(frm, "txtRightFileName")->width(),
                  control<QLineEdit>(frm, "TxtLeftFileName")->width())
            << at;
        EXPECT_EQ(control<QToolButton>(frm, "CmdLeftSelectFile")->x(),
                  right(control<QLineEdit>(frm, "TxtLeftFileName")))
            << at;
        EXPECT_NEAR(control<QLabel>(frm, "lblrightFileName")->x(),
                    right(control<QToolButton>(frm, "CmdLeftSelectFile")) + px(300), 1)
            << at;
        EXPECT_EQ(control<QLineEdit>(frm, "txtRightFileName")->x(),
                  right(control<QLabel>(frm, "lblrightFileName")))
            << at;
        for (auto [button, box] : {std::pair{control<QToolButton>(frm, "CmdLeftSelectFile"),
                                             control<QLineEdit>(frm, "TxtLeftFileName")},
                                   std::pair{control<QToolButton>(frm, "CmdRightSelectFile"),
                                             control<QLineEdit>(frm, "txtRightFileName")}})
            EXPECT_NEAR(button->y(), box->y() - px(50), 1) << at;
        EXPECT_EQ(control<QToolButton>(frm, "CmdLeft_Refresh_Sheet")->x(),
                  control<QToolButton>(frm, "CmdLeftSelectFile")->x())
            << at;
        EXPECT_EQ(control<QToolButton>(frm, "CmdRight_Refresh_Sheet")->x(),
                  control<QToolButton>(frm, "CmdRightSelectFile")->x())
            << at;

        // The tab control keeps its height, ends 800 twips above the outer bottom edge and
        // reaches from the left label to the right select button's right edge.
        EXPECT_EQ(control<QTabWidget>(frm, "SSTab1")->height(), px(3315)) << at;
        EXPECT_NEAR(bottom(control<QTabWidget>(frm, "SSTab1")),
                    px(Twips::fromPixels(outer.height()) - 800), 1)
            << at;
        EXPECT_EQ(control<QTabWidget>(frm, "SSTab1")->x(),
                  control<QLabel>(frm, "lblLeftFileName")->x())
            << at;
        EXPECT_NEAR(right(control<QTabWidget>(frm, "SSTab1")),
                    right(control<QToolButton>(frm, "CmdRightSelectFile")), 1)
            << at;
        // The compare buttons sit on the tab control, right-aligned with the select button.
        EXPECT_EQ(bottom(control<QPushButton>(frm, "CmdCompare")),
                  control<QTabWidget>(frm, "SSTab1")->y())
            << at;
        EXPECT_EQ(control<QPushButton>(frm, "CmdCompareDetail")->y(),
                  control<QPushButton>(frm, "CmdCompare")->y())
            << at;
        EXPECT_NEAR(right(control<QPushButton>(frm, "CmdCompareDetail")),
                    right(control<QToolButton>(frm, "CmdRightSelectFile")), 1)
            << at;
        EXPECT_NEAR(control<QPushButton>(frm, "CmdCompareDetail")->x(),
                    right(control<QPushButton>(frm, "CmdCompare")) + px(100), 1)
            << at;

        // The sheet lists fill the room between, never with a negative height, and their only
        // column is as wide as the list.
        const int h =
            std::max(0, control<QPushButton>(frm, "CmdCompare")->y() -
                            control<QToolButton>(frm, "CmdLeft_Refresh_Sheet")->y() - px(200));
        EXPECT_NEAR(control<QTreeWidget>(frm, "ListViewLeftSheets")->height(), h, 1) << at;
        EXPECT_EQ(control<QTreeWidget>(frm, "ListViewRightSheets")->height(),
                  control<QTreeWidget>(frm, "ListViewLeftSheets")->height())
            << at;
        EXPECT_EQ(control<QTreeWidget>(frm, "ListViewLeftSheets")->x(),
                  control<QLineEdit>(frm, "TxtLeftFileName")->x())
            << at;
        EXPECT_EQ(control<QTreeWidget>(frm, "ListViewRightSheets")->width(),
                  control<QLineEdit>(frm, "txtRightFileName")->width())
            << at;
        for (QTreeWidget *list : {control<QTreeWidget>(frm, "ListViewLeftSheets"),
                                  control<QTreeWidget>(frm, "ListViewRightSheets")})
            EXPECT_NEAR(list->columnWidth(0), list->width(), 1) << at;
        EXPECT_EQ(control<QRadioButton>(frm, "OptCompareMethod", 1)->y(),
                  control<QRadioButton>(frm, "OptCompareMethod", 0)->y())
            << at;
    }

    // Minimising the window moves nothing; restored, it is laid out as before.
    resizeOuter(frm, 800, 600);
    const QRect before = control<QTabWidget>(frm, "SSTab1")->geometry();
    const QRect box = control<QLineEdit>(frm, "TxtLeftFileName")->geometry();
    frame->showMinimized();
    settle();
    EXPECT_EQ(control<QTabWidget>(frm, "SSTab1")->geometry(), before);
    EXPECT_EQ(control<QLineEdit>(frm, "TxtLeftFileName")->geometry(), box);
    frame->showNormal();
    settle();
    EXPECT_EQ(control<QTabWidget>(frm, "SSTab1")->geometry(), before);
    EXPECT_EQ(control<QLineEdit>(frm, "TxtLeftFileName")->geometry(), box);
}

TEST_F(SessionLayout, ANewWindowFitsTheSessionAreaAndItsControlsDoNotOverlap)
{
    start();
    window->resize(900, 650);
    settle();
    frmSession *frm = newSession();
    auto *frame = qobject_cast<QMdiSubWindow *>(frm->parentWidget());
    const QSize room = control<QMdiArea>(window, "MDIClient")->viewport()->size();
    // Where the room is smaller than the window's smallest size, the area scrolls to the rest.
    QMdiArea *area = control<QMdiArea>(window, "MDIClient");
    EXPECT_LE(frame->width(), room.width() + area->horizontalScrollBar()->maximum());
    EXPECT_LE(frame->height(), room.height() + area->verticalScrollBar()->maximum());

    // Inside each frame and on each page, no two controls overlap, and every caption is whole.
    QList<QWidget *> parents = {control<QGroupBox>(frm, "FrameCompareMethod"),
                                control<QGroupBox>(frm, "Frame1"),
                                control<QGroupBox>(frm, "Frame2"),
                                control<QGroupBox>(frm, "Frame3"),
                                control<QGroupBox>(frm, "frameTxtReport"),
                                control<QGroupBox>(frm, "FrameXlsReport")};
    for (int page = 0; page < control<QTabWidget>(frm, "SSTab1")->count(); ++page)
        parents.append(control<QTabWidget>(frm, "SSTab1")->widget(page));
    // The check boxes on a frame's top edge stand in its caption row, clear of its controls.
    const QList<std::pair<QWidget *, QGroupBox *>> onEdge = {
        {control<QCheckBox>(frm, "ChkSameToLeft"), control<QGroupBox>(frm, "Frame2")},
        {control<QCheckBox>(frm, "ChkExcelReport"), control<QGroupBox>(frm, "FrameXlsReport")}};
    for (auto [box, frame] : onEdge) {
        const QRect inFrame = box->geometry().translated(-frame->pos());
        for (QWidget *c : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(inFrame.intersects(c->geometry())) << c->objectName().toStdString();
    }
    for (QWidget *parent : parents) {
        const QList<QWidget *> children = parent->findChildren<QWidget *>(
            QRegularExpression("^(?!qt_).+"), Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < children.size(); ++i)
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                const bool edge =
                    onEdge.contains({children[i], qobject_cast<QGroupBox *>(children[j])}) ||
                    onEdge.contains({children[j], qobject_cast<QGroupBox *>(children[i])});
                EXPECT_TRUE(edge || !children[i]->geometry().intersects(children[j]->geometry()))
                    << children[i]->objectName().toStdString() << " and "
                    << children[j]->objectName().toStdString();
            }
        for (QWidget *c : children) {
            EXPECT_LE(bottom(c), parent->height()) << c->objectName().toStdString();
            if (qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c)) {
                EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
            }
        }
    }
}

// A session window opens at the size its whole layout needs, inside the session area, or takes
// the whole area where that has less room; never as a bare title bar.
void expectOpenedWhole(frmSession *frm, QMdiArea *area, const std::string &how)
{
    SCOPED_TRACE(how);
    ASSERT_TRUE(frm);
    auto *frame = qobject_cast<QMdiSubWindow *>(frm->parentWidget());
    ASSERT_TRUE(frame);
    const QSize room = area->viewport()->size();
    const QSize wanted = frame->sizeHint();
    if (room.width() < wanted.width() || room.height() < wanted.height()) {
        EXPECT_TRUE(frame->isMaximized());
        return;
    }
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_TRUE(QRect(QPoint(), room).contains(frame->geometry()));
    EXPECT_GE(frm->width(), frm->sizeHint().width());
    EXPECT_GE(frm->height(), frm->sizeHint().height());
    // Every control shows whole: on the window, and on each page of the tab control.
    auto expectInside = [](QWidget *parent) {
        for (QWidget *c : parent->findChildren<QWidget *>(QRegularExpression("^(?!qt_).+"),
                                                          Qt::FindDirectChildrenOnly)) {
            if (c->isHidden()) continue;
            EXPECT_LE(c->x() + c->width(), parent->width()) << c->objectName().toStdString();
            EXPECT_LE(c->y() + c->height(), parent->height()) << c->objectName().toStdString();
        }
    };
    expectInside(frm);
    // A page gets its size when it is shown.
    const int current = control<QTabWidget>(frm, "SSTab1")->currentIndex();
    for (int page = 0; page < control<QTabWidget>(frm, "SSTab1")->count(); ++page) {
        control<QTabWidget>(frm, "SSTab1")->setCurrentIndex(page);
        QCoreApplication::processEvents();
        SCOPED_TRACE(control<QTabWidget>(frm, "SSTab1")->tabText(page).toStdString());
        expectInside(control<QTabWidget>(frm, "SSTab1")->widget(page));
    }
    control<QTabWidget>(frm, "SSTab1")->setCurrentIndex(current);
}

TEST_F(SessionLayout, EveryWayOfOpeningShowsTheWholeLayout)
{
    const QString project = folder() + "p.vrk";
    ASSERT_TRUE(writeText(project, "[LEFT]\nLeftFileName=l.xlsx\n"));
    // Opened while the main window is still coming up: its session area may not have its final
    // size yet.
    start("\"" + project + "\"");
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(project) != nullptr; }));
    settle();
    expectOpenedWhole(session(project), control<QMdiArea>(window, "MDIClient"),
                      "from the command line");

    // A window opened beside a maximized one is maximized too, as MDI windows are.
    ASSERT_TRUE(session(project)->CloseWindow());
    window->resize(1300, 900);
    settle();
    expectOpenedWhole(newSession(), control<QMdiArea>(window, "MDIClient"), "new");
    expectOpenedWhole(openProject(project), control<QMdiArea>(window, "MDIClient"), "opened");
    dialogs.answer(folder() + "q");
    control<QAction>(window, "mnuFileSaveAs")->trigger();
    settle();
    expectOpenedWhole(session(folder() + "q.vrk"), control<QMdiArea>(window, "MDIClient"),
                      "after Save As");
}

TEST_F(SessionLayout, AtTheFirstStartAScreenWithRoomShowsASessionWindowWhole)
{
    start();
    const QRect available = window->screen()->availableGeometry();
    frmSession *frm = newSession();
    auto *frame = qobject_cast<QMdiSubWindow *>(frm->parentWidget());
    const QSize needed =
        frame->sizeHint() + (window->size() - control<QMdiArea>(window, "MDIClient")->size());
    if (available.width() < needed.width() + 100 || available.height() < needed.height() + 60)
        GTEST_SKIP() << "the screen is too small for a main window around a session window";
    EXPECT_FALSE(frame->isMaximized());
    expectOpenedWhole(frm, control<QMdiArea>(window, "MDIClient"), "first start");
}

// Everything the session window shows works at its size: every control inside the window, the
// pages whole in the tab control, sheet lists that show three sheets, and compare buttons that
// cover nothing.
void expectWholeLayout(frmSession *frm, const std::string &where)
{
    SCOPED_TRACE(where);
    const auto right = [](const QWidget *w) { return w->x() + w->width(); };
    const auto bottom = [](const QWidget *w) { return w->y() + w->height(); };
    for (QWidget *c : frm->findChildren<QWidget *>(QRegularExpression("^(?!qt_).+"),
                                                   Qt::FindDirectChildrenOnly)) {
        if (c->isHidden()) continue;
        EXPECT_LE(right(c), frm->width()) << c->objectName().toStdString();
        EXPECT_LE(bottom(c), frm->height()) << c->objectName().toStdString();
    }
    // Three sheets show whole in each list.
    for (QTreeWidget *list : {control<QTreeWidget>(frm, "ListViewLeftSheets"),
                              control<QTreeWidget>(frm, "ListViewRightSheets")}) {
        QList<QTreeWidgetItem *> added;
        while (list->topLevelItemCount() < 3) {
            added.append(new QTreeWidgetItem(QStringList{"销售 Sheet"}));
            list->addTopLevelItem(added.last());
        }
        EXPECT_LE(list->visualItemRect(list->topLevelItem(2)).bottom(),
                  list->viewport()->height() - 1)
            << list->objectName().toStdString();
        qDeleteAll(added);
    }
    for (QWidget *button :
         {control<QPushButton>(frm, "CmdCompare"), control<QPushButton>(frm, "CmdCompareDetail")}) {
        for (QWidget *other :
             {static_cast<QWidget *>(control<QLineEdit>(frm, "TxtLeftFileName")),
              static_cast<QWidget *>(control<QLineEdit>(frm, "txtRightFileName")),
              static_cast<QWidget *>(control<QToolButton>(frm, "CmdLeftSelectFile")),
              static_cast<QWidget *>(control<QToolButton>(frm, "CmdRightSelectFile")),
              static_cast<QWidget *>(control<QToolButton>(frm, "CmdLeft_Refresh_Sheet")),
              static_cast<QWidget *>(control<QToolButton>(frm, "CmdRight_Refresh_Sheet")),
              static_cast<QWidget *>(control<QTreeWidget>(frm, "ListViewLeftSheets")),
              static_cast<QWidget *>(control<QTreeWidget>(frm, "ListViewRightSheets")),
              static_cast<QWidget *>(control<QLabel>(frm, "lblrightFileName"))})
            EXPECT_FALSE(button->geometry().intersects(other->geometry()))
                << button->objectName().toStdString() << " covers "
                << other->objectName().toStdString();
        EXPECT_GE(button->x(), control<QTabWidget>(frm, "SSTab1")->x())
            << button->objectName().toStdString();
    }
    EXPECT_FALSE(control<QPushButton>(frm, "CmdCompare")
                     ->geometry()
                     .intersects(control<QPushButton>(frm, "CmdCompareDetail")->geometry()));
    // The pages' controls stand inside the tab control (a page takes the tab control's width
    // less its frame).
    for (int page = 0; page < control<QTabWidget>(frm, "SSTab1")->count(); ++page)
        for (QWidget *c : control<QTabWidget>(frm, "SSTab1")
                              ->widget(page)
                              ->findChildren<QWidget *>(QRegularExpression("^(?!qt_).+"),
                                                        Qt::FindDirectChildrenOnly))
            EXPECT_LT(c->x() + c->width(), control<QTabWidget>(frm, "SSTab1")->width())
                << c->objectName().toStdString();
}

QMdiSubWindow *frameOf(frmSession *frm)
{
    return qobject_cast<QMdiSubWindow *>(frm->parentWidget());
}

TEST_F(SessionLayout, TheSmallestSizeIsWhereTheWholeLayoutStillWorks)
{
    frmSession *frm = newSession();
    window->resize(1400, 1000);
    settle();
    QMdiSubWindow *frame = frameOf(frm);
    ASSERT_TRUE(frame);
    frame->showNormal();
    settle();
    const QSize smallest = frm->minimumSize();
    ASSERT_GT(smallest.width(), 0);
    ASSERT_GT(smallest.height(), 0);
    EXPECT_GE(frm->sizeHint().width(), smallest.width());
    EXPECT_GE(frm->sizeHint().height(), smallest.height());

    // Asked for less, the window keeps its smallest size, at which everything works.
    resizeOuter(frm, 200, 150);
    EXPECT_EQ(frm->size(), smallest);
    expectWholeLayout(frm, "smallest");
    // And it is the smallest such size: the lists show less than four rows, and the tab control
    // is barely wider than its widest page needs.
    QTreeWidget *list = control<QTreeWidget>(frm, "ListViewLeftSheets");
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"销售 Sheet"}));
    EXPECT_LT(list->viewport()->height(), 4 * list->sizeHintForRow(0));
    list->clear();
    int widest = 0;
    for (int page = 0; page < control<QTabWidget>(frm, "SSTab1")->count(); ++page)
        for (QWidget *c : control<QTabWidget>(frm, "SSTab1")
                              ->widget(page)
                              ->findChildren<QWidget *>(QRegularExpression("^(?!qt_).+"),
                                                        Qt::FindDirectChildrenOnly))
            widest = std::max(widest, c->x() + c->width());
    EXPECT_LT(control<QTabWidget>(frm, "SSTab1")->width(), widest + 20);

    // A user dragging the frame's corner up and left stops at the smallest size too.
    resizeOuter(frm, 1000, 800);
    const QPoint corner(frame->width() - 2, frame->height() - 2);
    QTest::mouseMove(frame, corner);
    QTest::mousePress(frame, Qt::LeftButton, {}, corner);
    QTest::mouseMove(frame, corner - QPoint(300, 200));
    QTest::mouseMove(frame, QPoint(40, 40));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(40, 40));
    settle();
    EXPECT_LT(frame->width(), 1000) << "the corner drag resized the frame";
    EXPECT_EQ(frm->size(), smallest);
    expectWholeLayout(frm, "after a corner drag");
}

TEST_F(SessionLayout, TilingAndCascadingKeepEachSessionWindowWholeAndTheAreaScrolls)
{
    start();
    window->resize(1000, 700);
    settle();
    frmSession *one = newSession();
    frmSession *two = newSession();
    settle();
    QMdiArea *area = control<QMdiArea>(window, "MDIClient");

    control<QAction>(window, "mnuWindowTileHorizontal")->trigger();
    settle();
    for (frmSession *frm : {one, two})
        expectWholeLayout(frm, "tiled one above the other");
    EXPECT_EQ(frameOf(one)->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(frameOf(two)->y(), frameOf(one)->geometry().bottom() + 1)
        << "stacked, not overlapping";
    for (frmSession *frm : {one, two})
        EXPECT_GE(frameOf(frm)->width() + 1, area->viewport()->width()) << "as wide as the area";
    // What the area cannot show it scrolls to.
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    settle();
    EXPECT_EQ(frameOf(two)->geometry().bottom() + 1, area->viewport()->height());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());

    control<QAction>(window, "mnuWindowTileVertical")->trigger();
    settle();
    for (frmSession *frm : {one, two})
        expectWholeLayout(frm, "tiled side by side");
    EXPECT_EQ(frameOf(one)->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(frameOf(two)->x(), frameOf(one)->geometry().right() + 1);
    ASSERT_TRUE(area->horizontalScrollBar()->isVisible());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    settle();
    EXPECT_EQ(frameOf(two)->geometry().right() + 1, area->viewport()->width());

    control<QAction>(window, "mnuWindowCascade")->trigger();
    settle();
    for (frmSession *frm : {one, two})
        expectWholeLayout(frm, "cascaded");
    EXPECT_NE(frameOf(one)->pos(), frameOf(two)->pos());

    // Where the area has room, tiling shares it out as before.
    window->resize(1800, 1300);
    settle();
    control<QAction>(window, "mnuWindowTileHorizontal")->trigger();
    settle();
    const QRect room = area->viewport()->rect();
    if (room.height() / 2 >= frameOf(one)->minimumSize().height()) {
        EXPECT_EQ(frameOf(one)->geometry(), QRect(0, 0, room.width(), room.height() / 2));
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    }
}

TEST_F(SessionLayout, TheTabKeyVisitsTheControlsInTheDesignedOrder)
{
    frmSession *frm = newSession();
    // Every field usable, so that none is skipped.
    control<QCheckBox>(frm, "ChkSameToLeft")->setChecked(false);
    control<QCheckBox>(frm, "ChkCompareAllCol")->setChecked(false);
    control<QTabWidget>(frm, "SSTab1")->setCurrentIndex(0);
    QApplication::setActiveWindow(window);
    control<QLineEdit>(frm, "TxtLeftFileName")->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), control<QLineEdit>(frm, "TxtLeftFileName"));

    const QList<QWidget *> expected = {control<QLineEdit>(frm, "TxtLeftFileName"),
                                       control<QToolButton>(frm, "CmdLeftSelectFile"),
                                       control<QLineEdit>(frm, "txtRightFileName"),
                                       control<QToolButton>(frm, "CmdRightSelectFile"),
                                       control<QTreeWidget>(frm, "ListViewLeftSheets"),
                                       control<QToolButton>(frm, "CmdLeft_Refresh_Sheet"),
                                       control<QTreeWidget>(frm, "ListViewRightSheets"),
                                       control<QToolButton>(frm, "CmdRight_Refresh_Sheet"),
                                       control<QPushButton>(frm, "CmdCompare"),
                                       control<QPushButton>(frm, "CmdCompareDetail"),
                                       control<QTabWidget>(frm, "SSTab1"),
                                       control<QRadioButton>(frm, "OptCompareMethod", 1),
                                       control<QCheckBox>(frm, "ChkCompareAllCol"),
                                       control<QComboBox>(frm, "cboLeftStartRow"),
                                       control<QLineEdit>(frm, "txtLeftKeyCol"),
                                       control<QLineEdit>(frm, "txtLeftDataCol"),
                                       control<QCheckBox>(frm, "ChkSameToLeft"),
                                       control<QComboBox>(frm, "cboRightStartRow"),
                                       control<QLineEdit>(frm, "txtRightKeyCol"),
                                       control<QLineEdit>(frm, "txtRightDataCol"),
                                       control<QCheckBox>(frm, "ChkCompareContent", 0),
                                       control<QCheckBox>(frm, "ChkCompareContent", 1),
                                       control<QCheckBox>(frm, "ChkCompareContent", 2)};
    QList<QWidget *> visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        // A tab control's focus rests on its tab bar, a combo box's on its line edit; of the
        // option buttons one takes the focus.
        while (focus && focus != frm && !expected.contains(focus) &&
               focus->objectName() != "OptCompareMethod")
            focus = focus->parentWidget();
        visited.append(focus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(visited.value(i) ? visited.value(i)->objectName() : QString(),
                  expected.at(i)->objectName())
            << "stop " << i;

    // Every control has its number, pages 1 and 2 after page 0.
    const QList<QWidget *> numbered = {control<QLineEdit>(frm, "TxtLeftFileName"),
                                       control<QTabWidget>(frm, "SSTab1"),
                                       control<QGroupBox>(frm, "FrameCompareMethod"),
                                       control<QCheckBox>(frm, "ChkCompareContent", 2),
                                       control<QLineEdit>(frm, "txtReportPath"),
                                       control<QCheckBox>(frm, "ChkShowRightSingleInXls"),
                                       control<QComboBox>(frm, "CboScriptName")};
    const QList<int> numbers = {0, 10, 11, 24, 25, 30, 32};
    for (qsizetype i = 0; i < numbered.size(); ++i)
        EXPECT_EQ(numbered[i]->property("TabIndex").toInt(), numbers[i])
            << numbered[i]->objectName().toStdString();
}

} // namespace
