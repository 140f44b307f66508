#include "engine/ClsCompareCore.h"
#include "engine/ModCompare.h"
#include "engine/TSingleSideConfig.h"
#include "engine/tests/CompareRunSupport.h"
#include "tests/support/FakeMessageBox.h"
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

// A workbook whose read lasts well beyond the quiet moment: openpyxl writes 16 sheets, then
// Python's zipfile puts 60 MiB of blanks inside each sheet's <sheetData>.
QString slowBook(const QTemporaryDir &dir)
{
    const QString script = QStringLiteral(R"py(
import sys, openpyxl, zipfile
folder = sys.argv[1]
wb = openpyxl.Workbook()
wb.remove(wb.active)
for i in range(16):
    wb.create_sheet('S%d' % i)['A1'] = 'k'
wb.save(folder + '/plain.xlsx')
blanks = b' ' * (60 << 20)
with zipfile.ZipFile(folder + '/plain.xlsx') as src, \
     zipfile.ZipFile(folder + '/slow.xlsx', 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as out:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename.startswith('xl/worksheets/sheet'):
            data = data.replace(b'<sheetData>', b'<sheetData>' + blanks, 1)
        out.writestr(item.filename, data)
)py");
    return TestFiles::runPython(script, {dir.path()}) == 0 ? dir.filePath("slow.xlsx") : QString();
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
