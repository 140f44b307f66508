#include "engine/ErrorNumberText.h"
#include "core/ProcessGlobals.h"
#include "platform/text/BasicError.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

class ErrorNumberTextTest : public ::testing::Test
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
        g_AppPath.clear();
        g_Options.reset();
    }
};

// The number and the line stay; the interpreter's English gives way to the language's text,
// and a number without one is named by its number alone.
TEST_F(ErrorNumberTextTest, NumbersAreDescribedInTheUsersLanguage)
{
    const struct
    {
        int number;
        const char *own;
        int line, column;
        const char *says;
    } cases[] = {
        {13, "Type mismatch", 0, 0, "类型不匹配"},
        {11, "Division by zero", 4, 0, "被零除（第 4 行）"},
        {1025, "Expected end of statement", 2, 17, "缺少语句结束（第 2 行，第 17 列）"},
        {35, "Sub or Function not defined", 0, 0, "未定义 Sub 或 Function"},
        {1234, "user error", 2, 0, "出错（错误号 1234）（第 2 行）"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorNumberText::describe(c.number, QString::fromUtf8(c.own), c.line, c.column),
                  QString::fromUtf8(c.says));
    EXPECT_TRUE(ErrorNumberText::isKnown(1002));
    EXPECT_FALSE(ErrorNumberText::isKnown(1234));
}

TEST_F(ErrorNumberTextTest, AnUnexpectedErrorKeepsItsNumber)
{
    EXPECT_EQ(ErrorNumberText::numbered(BasicError(91)), QStringLiteral("error=91,对象变量未设置"));
    // A failure the platform named is worded from its cause, the file on a line of its own.
    const BasicError gone =
        BasicError(429, QStringLiteral("cannot open shared object file"))
            .setCause(FailureCause::system(ENOENT, QStringLiteral("/opt/q/Pairwin.so")));
    EXPECT_EQ(ErrorNumberText::numbered(gone),
              QStringLiteral("error=429,文件或文件夹不存在。\n/opt/q/Pairwin.so"));
}

} // namespace
