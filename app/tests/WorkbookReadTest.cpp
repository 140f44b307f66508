#include "app/ProgramEntry.h"
#include "app/frmSession.h"
#include "app/tests/SessionFixture.h"
#include "engine/ModCompare.h"
#include "tests/support/Controls.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using win::vbYes;

// A workbook that takes a while to read, made once; "" when it could not be made.
QString slowBook()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty() || !dir.isValid()) return path;
    path = HostileFiles::makeSlowWorkbook(dir.path());
    return path;
}

class WorkbookRead : public SessionFixture
{
protected:
    void SetUp() override
    {
        // Made before the fixture points TMPDIR into this test's folder, which goes with the
        // test: the book is kept for the tests after it.
        slowBook();
        SessionFixture::SetUp();
        QUORVA_NEED_OPENPYXL();
        ASSERT_FALSE(slowBook().isEmpty());
        ASSERT_TRUE(QFile::copy(slowBook(), slow()));
        ASSERT_EQ(makeBooks("book('ok.xlsx', [('Data', [['k', 'v'], [1, 2]])])\n"), "");
    }
    QString slow() const { return folder() + "slow.xlsx"; }
    QString ok() const { return folder() + "ok.xlsx"; }

    // From now on, Cancel is pressed and confirmed as soon as the main window shows it, which
    // it can only do while the event loop runs during a read. Whether the main window itself
    // was on the screen then is noted.
    void cancelWhenShown()
    {
        m_pressed = false;
        m_timer.setInterval(10);
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            frmMain *main = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<frmMain *>(w)) main = m;
            if (m_pressed || !main || control<QPushButton>(main, "CmdCancel")->isHidden()) return;
            m_pressed = true;
            m_mainVisible = main->isVisible();
            m_timer.stop();
            boxes.expect(vbYes);
            QTest::mouseClick(control<QPushButton>(main, "CmdCancel"), Qt::LeftButton);
        });
        m_timer.start();
    }
    QTimer m_timer;
    bool m_pressed = false;
    bool m_mainVisible = false;
};

// However the read of a workbook starts (a refresh of its sheet list, a session's first
// showing, a comparison), the windows stay live while it goes on, and Cancel stops it: the
// session is left usable, and the status line says what happened.
TEST_F(WorkbookRead, EveryReadKeepsTheWindowsLiveAndCancelStopsIt)
{
    enum class Start { Refresh, FirstShowing, Compare };
    const struct
    {
        const char *what;
        Start start;
    } cases[] = {
        {"a sheet-list refresh", Start::Refresh},
        {"a session's first showing", Start::FirstShowing},
        {"a comparison", Start::Compare},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!window) start();
        boxes.clear();
        frmSession *frm = nullptr;
        switch (c.start) {
        case Start::Refresh:
            frm = newSession();
            ASSERT_TRUE(frm);
            type(control<QLineEdit>(frm, "TxtLeftFileName"), slow());
            cancelWhenShown();
            click(control<QToolButton>(frm, "CmdLeft_Refresh_Sheet"));
            break;
        case Start::FirstShowing: {
            const QString project = folder() + "slow.vrk";
            ASSERT_TRUE(writeText(project, "[LEFT]\nLeftFileName=slow.xlsx\n[Right]\n"
                                           "RightFileName=ok.xlsx\n"));
            cancelWhenShown();
            frm = openProject(project);
            ASSERT_TRUE(frm);
            break;
        }
        case Start::Compare: {
            frm = newSession();
            ASSERT_TRUE(frm);
            type(control<QLineEdit>(frm, "TxtLeftFileName"), slow());
            type(control<QLineEdit>(frm, "txtRightFileName"), ok());
            click(control<QToolButton>(frm, "CmdLeft_Refresh_Sheet"));
            click(control<QToolButton>(frm, "CmdRight_Refresh_Sheet"));
            selectSheets(control<QTreeWidget>(frm, "ListViewLeftSheets"), {"S0"});
            selectSheets(control<QTreeWidget>(frm, "ListViewRightSheets"), {"Data"});
            // The same workbook written again: the run must read it anew.
            ASSERT_TRUE(QFile::remove(slow()));
            ASSERT_TRUE(QFile::copy(slowBook(), slow()));
            boxes.clear();
            cancelWhenShown();
            click(control<QPushButton>(frm, "CmdCompare"));
            break;
        }
        }
        settle();
        ASSERT_TRUE(m_pressed) << "the read ended without the event loop running";
        // Cancel asks about what it stops: a read, also the one in the checks before a run.
        EXPECT_EQ(prompts(), QStringList{"正在读取工作簿，是否取消？"});
        EXPECT_TRUE(control<QLabel>(window, "LblStatus")->text().startsWith("已取消读取工作簿"))
            << control<QLabel>(window, "LblStatus")->text().toStdString();
        EXPECT_TRUE(control<QLabel>(window, "LblStatus")->text().contains("slow.xlsx"));
        EXPECT_FALSE(window->sessions().IsBusy());
        EXPECT_FALSE(control<QPushButton>(window, "CmdCancel")->isVisible());
        EXPECT_FALSE(control<QProgressBar>(window, "ProgressBar1")->isVisible());
        if (c.start != Start::Compare) {
            EXPECT_TRUE(sheetNames(control<QTreeWidget>(frm, "ListViewLeftSheets")).isEmpty());
        }

        // The other side's read says nothing about this one: the line stays.
        boxes.clear();
        type(control<QLineEdit>(frm, "txtRightFileName"), ok());
        click(control<QToolButton>(frm, "CmdRight_Refresh_Sheet"));
        EXPECT_TRUE(control<QLabel>(window, "LblStatus")->text().startsWith("已取消读取工作簿"))
            << control<QLabel>(window, "LblStatus")->text().toStdString();

        // Usable as before: another workbook's sheets are listed, and no Cancel lingers; the
        // line about the cancelled read goes, however quick this read was.
        type(control<QLineEdit>(frm, "TxtLeftFileName"), ok());
        click(control<QToolButton>(frm, "CmdLeft_Refresh_Sheet"));
        EXPECT_EQ(sheetNames(control<QTreeWidget>(frm, "ListViewLeftSheets")), QStringList{"Data"});
        EXPECT_EQ(control<QLabel>(window, "LblStatus")->text().toStdString(), "");
        EXPECT_TRUE(boxes.shown().empty()) << prompts().join('\n').toStdString();
        EXPECT_TRUE(control<QPushButton>(frm, "CmdCompare")->isEnabled());
    }
}

// A program started with a project whose workbook takes long to read shows its main window,
// with the read's progress and Cancel, instead of nothing until the read has ended.
TEST_F(WorkbookRead, TheMainWindowShowsWhileTheProjectItStartsWithIsRead)
{
    const QString project = folder() + "slow.vrk";
    ASSERT_TRUE(writeText(project, "[LEFT]\nLeftFileName=slow.xlsx\n[Right]\n"
                                   "RightFileName=ok.xlsx\n"));
    cancelWhenShown();
    window = ModMain::Main(folder(), project);
    ASSERT_TRUE(window);
    settle();
    ASSERT_TRUE(m_pressed) << "the read ended without the event loop running";
    EXPECT_TRUE(m_mainVisible);
    EXPECT_EQ(prompts(), QStringList{"正在读取工作簿，是否取消？"});
    EXPECT_TRUE(control<QLabel>(window, "LblStatus")->text().startsWith("已取消读取工作簿"))
        << control<QLabel>(window, "LblStatus")->text().toStdString();
    EXPECT_FALSE(window->sessions().IsBusy());
    ASSERT_TRUE(session(project));
    EXPECT_TRUE(sheetNames(control<QTreeWidget>(session(project), "ListViewLeftSheets")).isEmpty());
}

} // namespace
