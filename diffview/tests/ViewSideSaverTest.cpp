// The names a copy is offered under and the reasons a failed save gives, worked out from the
// files on disk and the workbook component's own account.

#include "diffview/ViewSideSaver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

class SideSaver : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void make(const QString &name, bool writable = true) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        if (!writable) {
            ASSERT_TRUE(QFile::setPermissions(path(name), QFile::ReadOwner));
        }
    }
    QTemporaryDir m_dir;
    // The built-in texts, as a language file without the keys gives them.
    ViewSideSaver saver{nullptr, [](const QString &, const QString &text) { return text; }};
};

} // namespace

TEST_F(SideSaver, ACopyIsOfferedUnderANameThatCanBeWritten)
{
    make(QStringLiteral("ro.xlsx"), false);
    make(QStringLiteral("taken.xlsx"), false);
    make(QStringLiteral("taken - 副本.xlsx"));
    make(QStringLiteral("old.xls"));
    make(QStringLiteral("locked.xls"));
    make(QStringLiteral("locked.xlsx"), false);
    make(QStringLiteral("fine.xls"));
    make(QStringLiteral("fine.xlsx"));
    const struct
    {
        const char *file;
        const char *offered;
    } cases[] = {
        {"ro.xlsx", "ro - 副本.xlsx"},           // never the read-only original
        {"taken.xlsx", "taken - 副本 (2).xlsx"}, // nor a file that is there already
        {"old.xls", "old.xlsx"},                 // a legacy file's own name as .xlsx
        {"locked.xls", "locked - 副本.xlsx"},    // unless that .xlsx is read-only
        {"fine.xls", "fine.xlsx"},               // a writable .xlsx beside it: asked to replace
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.file);
        EXPECT_EQ(saver.CopyName(path(name), name), QString::fromUtf8(c.offered)) << c.file;
    }
}

TEST_F(SideSaver, AFailureSaysWhyInTheProgramsLanguage)
{
    make(QStringLiteral("ro.xlsx"), false);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("shut")));
    ASSERT_TRUE(
        QFile::setPermissions(path(QStringLiteral("shut")), QFile::ReadOwner | QFile::ExeOwner));
    const struct
    {
        const char *file;
        const char *why; // the component's account
        const char *said;
    } cases[] = {
        {"ro.xlsx", "Cannot save \"ro.xlsx\": the file is read-only.",
         "该文件是只读文件，请另选文件名。"},
        {"folder.xlsx", "a folder has that name", "已经有同名的文件夹。"},
        {"gone/a.xlsx", "the folder does not exist", "文件夹不存在。"},
        {"shut/a.xlsx", "no file can be created", "不能在该文件夹中建立文件。"},
        {"new.xlsx",
         "Cannot save \"new.xlsx\": the formula in AB12 of the sheet \"Q \"1\"\" is longer than "
         "8192 characters.",
         "工作表“Q \"1\"”的单元格 AB12 中的公式超过 8192 个字符。"},
        {"new.xlsx", "Cannot save \"new.xlsx\": the workbook has no sheets.", "文件无法写入。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(saver.FailureReason(path(QString::fromUtf8(c.file)), QString::fromUtf8(c.why)),
                  QString::fromUtf8(c.said))
            << c.file << " " << c.why;
    // What the system refused is said in the program's language, not in the system's words.
    EXPECT_EQ(saver.FailureReason(path(QStringLiteral("new.xlsx")),
                                  QStringLiteral("writing failed (No space left on device)"),
                                  FailureCause::system(ENOSPC, path(QStringLiteral("new.xlsx")))),
              QStringLiteral("磁盘已满。"));
    QFile::setPermissions(path(QStringLiteral("shut")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
