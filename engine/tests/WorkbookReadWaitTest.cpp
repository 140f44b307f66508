#include "engine/ClsCompareCore.h"
#include "engine/ModCompare.h"
#include "engine/TSingleSideConfig.h"
#include "engine/tests/CompareRunSupport.h"
#include "tests/support/FakeMessageBox.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The main window of a program that shows its long reads.
class FakeMainWindow : public CompareRunSupport::FakeMainWindow
{
public:
    CompareHost *ReadHost() override { return this; }
};

// A workbook whose read lasts well beyond the quiet moment.
QString slowBook(const QTemporaryDir &dir)
{
    return HostileFiles::makeSlowWorkbook(dir.path());
}

} // namespace

// A side's long read reports to the read host of the host its core was made with: busy while it
// lasts, shown progress, the workbook named in the status line, and the main window brought into
// sight. A Cancel given during the read stops it and leaves the side without a workbook.
TEST(WorkbookReadWait, ASidesReadReportsToItsCoresHost)
{
    if (!TestFiles::haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl missing";
    QTemporaryDir dir;
    const QString slow = slowBook(dir);
    ASSERT_FALSE(slow.isEmpty());
    FakeMessageBox boxes;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "read whole");
        FakeMainWindow host;
        if (cancel) host.onValue = [](int) { ModCompare::SetCancelCompare(true); };
        ClsCompareCore core(&host);
        core.m_leftObj->setFileName(slow);
        core.m_leftObj->InitDoc();

        EXPECT_EQ(host.busyStates, (std::vector<bool>{true, false}));
        EXPECT_GE(host.shownForProgress, 1);
        ASSERT_FALSE(host.visibleStates.empty());
        EXPECT_TRUE(host.visibleStates.front());
        EXPECT_FALSE(host.visibleStates.back());
        ASSERT_EQ(host.statusTexts.size(), 2);
        EXPECT_TRUE(host.statusTexts.first().contains(slow));
        EXPECT_EQ(host.statusTexts.last().contains(slow), cancel);
        EXPECT_EQ(core.m_leftObj->GetDoc() == nullptr, cancel);
        EXPECT_TRUE(core.m_rightObj->GetDoc() == nullptr) << "the other side read nothing";
    }
    ModCompare::SetCancelCompare(false);
}
