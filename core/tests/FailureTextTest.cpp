#include "core/FailureText.h"
#include "core/ProcessGlobals.h"
#include "platform/text/BasicError.h"

#include "tests/support/TestFiles.h"
#include "tests/support/UserTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

class FailureTextTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        g_AppPath = dir.path() + "/";
        g_Options.reset();
        QDir().mkpath(dir.filePath("Lang"));
    }
    void TearDown() override
    {
        QFile::setPermissions(dir.filePath("ro.vrk"), QFile::ReadOwner | QFile::WriteOwner);
        g_AppPath.clear();
        g_Options.reset();
    }
};

// Every cause the platform can name is worded in Chinese, whatever the system said.
TEST_F(FailureTextTest, EveryNamedCauseHasAChineseText)
{
    for (const QString &name : FailureCause::names())
        EXPECT_FALSE(FailureText::builtIn(name).isEmpty()) << name.toStdString();
    const struct
    {
        FailureCause cause;
        const char *says;
    } cases[] = {
        {FailureCause::system(ENOSPC, "/x", "No space left on device"), "磁盘已满。"},
        {FailureCause::system(EFBIG, "/x", "File too large"), "文件太大。"},
        {FailureCause::system(ENOENT), "文件或文件夹不存在。"},
        {FailureCause::system(9999), "系统错误（错误号 9999）。"},
        {FailureCause(FailureCause::ReadOnlyFile, "/x", "the file is read-only"), "只读"},
        {FailureCause(FailureCause::FolderAtPath, "/x", "a folder has that name"), "文件夹"},
        {FailureCause(FailureCause::ModuleNotLoaded, "/m.so", "cannot open shared object file"),
         "模块"},
    };
    for (const auto &c : cases) {
        const QString text = FailureText::reason(c.cause);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_TRUE(UserTexts::englishProse(text).isEmpty()) << text.toStdString();
    }
}

// A cause the platform could not name is looked for on the disk, else said generally; the
// English of the exception never reaches the text.
TEST_F(FailureTextTest, AnUnnamedCauseIsReadFromTheDisk)
{
    ASSERT_TRUE(TestFiles::write(dir.filePath("ro.vrk"), "x"));
    QFile::setPermissions(dir.filePath("ro.vrk"), QFile::ReadOwner);
    QDir().mkpath(dir.filePath("folder.xlsx"));
    const struct
    {
        QString path;
        const char *says;
    } cases[] = {
        {dir.filePath("ro.vrk"), "该文件是只读文件。"},
        {dir.filePath("folder.xlsx"), "已经有同名的文件夹。"},
        {dir.filePath("gone/x.xlsx"), "文件夹不存在。"},
        {dir.filePath("fine.xlsx"), "技术上的原因已写入程序日志"},
    };
    for (const auto &c : cases) {
        const BasicError e(1004, QStringLiteral("Cannot save: something English went wrong"));
        const QString text = FailureText::reasonOf(e, c.path);
        EXPECT_EQ(text.contains(QString::fromUtf8(c.says)), true) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("English"))) << text.toStdString();
    }
    // A named cause wins over the disk.
    const BasicError full = BasicError(1004, QStringLiteral("No space left on device"))
                                .setCause(FailureCause::system(ENOSPC, dir.filePath("ro.vrk")));
    EXPECT_EQ(FailureText::reasonOf(full), QStringLiteral("磁盘已满。"));
    EXPECT_EQ(FailureText::message(QStringLiteral("保存失败"), QStringLiteral("/a b/c.xlsx"),
                                   QStringLiteral("磁盘已满。")),
              QStringLiteral("保存失败\n/a b/c.xlsx\n磁盘已满。"));
}

// The language file words the reasons: a translated key replaces the built-in text.
TEST_F(FailureTextTest, TheLanguageFileWordsTheReasons)
{
    ASSERT_TRUE(TestFiles::write(dir.filePath("Lang/ChineseS.Lan"),
                                 "[FailureText]\r\nENOSPC=硬盘没有空间了\r\n"));
    EXPECT_EQ(FailureText::systemReason(ENOSPC), QStringLiteral("硬盘没有空间了"));
}

} // namespace
