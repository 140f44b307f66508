#include "engine/ErrorNumberText.h"

#include "core/ClsLanguage.h"
#include "core/FailureText.h"
#include "platform/text/BasicError.h"

namespace {

struct ErrorText
{
    int number;
    const char *text;
};

// Run-time errors (below 1000) and syntax errors (1001 on), as a script's author meets them.
const ErrorText ErrorTexts[] = {
    {5, "无效的过程调用或参数"},
    {6, "溢出"},
    {7, "内存不足"},
    {9, "下标越界"},
    {10, "该数组为定长的或临时被锁定"},
    {11, "被零除"},
    {13, "类型不匹配"},
    {14, "字符串空间不足"},
    {17, "不能执行所需的操作"},
    {18, "用户中断"},
    {28, "堆栈溢出"},
    {35, "未定义 Sub 或 Function"},
    {51, "内部错误"},
    {52, "错误的文件名或号码"},
    {53, "文件未找到"},
    {54, "错误的文件模式"},
    {55, "文件已打开"},
    {57, "设备 I/O 错误"},
    {58, "文件已存在"},
    {61, "磁盘已满"},
    {62, "输入超出文件尾"},
    {67, "文件过多"},
    {68, "设备不可用"},
    {70, "没有权限"},
    {71, "磁盘未准备好"},
    {75, "路径/文件访问错误"},
    {76, "路径未找到"},
    {91, "对象变量未设置"},
    {92, "For 循环未初始化"},
    {94, "无效使用 Null"},
    {424, "缺少对象"},
    {429, "不能创建对象"},
    {438, "对象不支持此属性或方法"},
    {440, "自动化错误"},
    {445, "对象不支持此操作"},
    {448, "未找到命名参数"},
    {449, "参数不可选"},
    {450, "错误的参数个数或无效的属性赋值"},
    {451, "对象不是集合"},
    {457, "此键已经与该集合的一个元素相关联"},
    {458, "变量使用了脚本语言不支持的类型"},
    {500, "变量未定义"},
    {501, "非法赋值"},
    {502, "对象不能安全地用于脚本"},
    {1001, "内存不足"},
    {1002, "语法错误"},
    {1003, "缺少 ':'"},
    {1005, "缺少 '('"},
    {1006, "缺少 ')'"},
    {1007, "缺少 ']'"},
    {1010, "缺少标识符"},
    {1011, "缺少 '='"},
    {1012, "缺少 'If'"},
    {1013, "缺少 'To'"},
    {1014, "缺少 'End'"},
    {1015, "缺少 'Function'"},
    {1016, "缺少 'Sub'"},
    {1017, "缺少 'Then'"},
    {1018, "缺少 'Wend'"},
    {1019, "缺少 'Loop'"},
    {1020, "缺少 'Next'"},
    {1021, "缺少 'Case'"},
    {1022, "缺少 'Select'"},
    {1023, "缺少表达式"},
    {1024, "缺少语句"},
    {1025, "缺少语句结束"},
    {1026, "缺少整型常数"},
    {1027, "缺少 'While' 或 'Until'"},
    {1028, "缺少 'While'、'Until' 或语句结束"},
    {1029, "缺少 'With'"},
    {1030, "标识符太长"},
    {1031, "无效数字"},
    {1032, "无效字符"},
    {1033, "未结束的字符串常量"},
    {1034, "未结束的注释"},
    {1037, "无效使用 'Me' 关键字"},
    {1038, "'loop' 语句缺少 'do'"},
    {1039, "无效的 'exit' 语句"},
    {1040, "无效的 'for' 循环控制变量"},
    {1041, "名称重定义"},
    {1042, "必须是行的第一个语句"},
    {1043, "不能给非 ByVal 参数赋值"},
    {1044, "调用 Sub 时不能使用括号"},
    {1045, "缺少文字常数"},
    {1046, "缺少 'In'"},
    {1047, "缺少 'Class'"},
    {1048, "必须在一个类的内部定义"},
    {1050, "缺少 'Property'"},
    {1055, "意外的 'Next'"},
    {5017, "正则表达式语法错误"},
    {5018, "意外的限定符"},
    {5019, "正则表达式中缺少 ']'"},
    {5020, "正则表达式中缺少 ')'"},
    {5021, "字符集越界"},
};

const ErrorText *find(int number)
{
    for (const ErrorText &e : ErrorTexts)
        if (e.number == number) return &e;
    return nullptr;
}

} // namespace

bool ErrorNumberText::isKnown(int number)
{
    return find(number) != nullptr;
}

QString ErrorNumberText::describe(int number, const QString &ownDescription, int line, int column)
{
    ClsLanguage language;
    const QString section = QStringLiteral("ErrorNumberText");
    QString text;
    if (const ErrorText *e = find(number)) {
        text = language.ReadString(section, QStringLiteral("Err%1").arg(number),
                                   QString::fromUtf8(e->text));
    } else {
        // A number the language file has no text for (one a script raises itself, say): its
        // own words help whoever reads the log.
        if (!ownDescription.isEmpty())
            qWarning("quorva: script error %d: %s", number, qUtf8Printable(ownDescription));
        text = language
                   .ReadString(section, QStringLiteral("ErrOther"),
                               QStringLiteral("出错（错误号 %1）"))
                   .arg(number);
    }
    if (line > 0 && column > 0)
        text += language
                    .ReadString(section, QStringLiteral("AtLineColumn"),
                                QStringLiteral("（第 %1 行，第 %2 列）"))
                    .arg(line)
                    .arg(column);
    else if (line > 0)
        text +=
            language.ReadString(section, QStringLiteral("AtLine"), QStringLiteral("（第 %1 行）"))
                .arg(line);
    return text;
}

QString ErrorNumberText::numbered(const std::exception &e)
{
    int number = 0;
    const QString description = BasicError::describe(e, &number);
    const auto *basic = dynamic_cast<const BasicError *>(&e);
    if (basic && basic->cause().known()) {
        // The reason, then the file or module it concerns on a line of its own.
        const QString &path = basic->cause().path;
        return QStringLiteral("error=%1,").arg(number) + FailureText::reasonOf(e) +
               (path.isEmpty() ? QString() : QLatin1Char('\n') + path);
    }
    return QStringLiteral("error=%1,%2").arg(number).arg(describe(number, description));
}
