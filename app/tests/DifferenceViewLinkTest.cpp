#include "app/ModMain.h"
#include "app/ProgramEntry.h"
#include "app/frmSessionOption.h"
#include "app/tests/DialogFixture.h"
#include "diffview/LeftRightViewSeam.h"
#include "engine/ClsSessionOption.h"
#include "tests/support/Controls.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using DifferenceViewLink = DialogFixture;

// The program shows detail runs in the difference view, whose session options button opens the
// program's own session options dialog over it.
TEST_F(DifferenceViewLink, TheProgramInstallsTheViewAndItsOptionsDialog)
{
    frmMain *w = start();
    auto *view = dynamic_cast<LeftRightViewSeam *>(ModMain::InstallDifferenceView());
    EXPECT_NE(view, nullptr);
    const auto link = view ? view->services().openSessionOptions : nullptr;
    ASSERT_NE(link, nullptr);

    ClsSessionOption options;
    options.setShowDiffMethod(ClsSessionOption::ShowEllipses);
    int closedWith = -1;
    link(&options, w, [&](bool changed) { closedWith = changed ? 1 : 0; });
    frmSessionOption *dialog = shown<frmSessionOption>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(closedWith, -1) << "returns at once";
    QTest::mouseClick(control<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    settle();
    EXPECT_EQ(closedWith, 0);
    EXPECT_FALSE(exists<frmSessionOption>());
}
