#include "tests/support/UserTexts.h"

#include <gtest/gtest.h>

namespace {

// The check that every test's message boxes and status lines go through: what it takes for
// English, and what it lets pass.
TEST(UserTexts, EnglishProseIsFoundAndPathsAndTheAllowanceAreLeftOut)
{
    struct Case
    {
        const char *text;
        bool prose;      // English prose found
        bool unexpected; // and not covered by the allowance
    } const cases[] = {
        {"Sheet \"Chart1\" is a chartsheet, not a worksheet; it is not shown.", true, true},
        {"Can't found file /opt/Quorva/Quorva", true, true},
        {"文件不存在!\r\nFilename=/tmp/a b c/missing.vrk", false, false},
        {"读取 /tmp/x/left book.xlsx 时：工作表“Data”有超出第 65536 行或 IV 列的单元格", false,
         false},
        {"Quorva", false, false},
        {"比较工作表 Data 和 More 时出错", false, false},
        {"IsEqual::err=11,被零除（第 3 行）", false, false},
        // Nothing is allowed: a reason of the system in English is found wherever it stands.
        {"IsEqual::err=11,Division by zero", true, true},
        {"文件 /tmp/x.xlsx 不是 Quorva 能读取的工作簿。\n详细信息：it is not a zip package", true,
         true},
        {"保存文件失败\r\nNo space left on device\r\nFilename=/tmp/x.vrk", true, true},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(!UserTexts::englishProse(text).isEmpty(), c.prose) << c.text;
        EXPECT_EQ(!UserTexts::unexpectedEnglish(text).isEmpty(), c.unexpected) << c.text;
    }
}

} // namespace
