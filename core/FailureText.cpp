#include "core/FailureText.h"

#include "core/ClsLanguage.h"
#include "platform/text/BasicError.h"

#include <QDebug>
#include <QFileInfo>

namespace {

struct NamedText
{
    const char *name; // FailureCause::name(), the language key
    const char *text;
};

const NamedText Texts[] = {
    {"ENOENT", "文件或文件夹不存在。"},
    {"EACCES", "没有访问它的权限。"},
    {"EPERM", "系统不允许这样操作。"},
    {"ENOSPC", "磁盘已满。"},
    {"EDQUOT", "磁盘配额已用完。"},
    {"EFBIG", "文件太大。"},
    {"EROFS", "文件所在的磁盘是只读的。"},
    {"EISDIR", "已经有同名的文件夹。"},
    {"ENOTDIR", "路径中有一段是文件，不是文件夹。"},
    {"EEXIST", "已经有同名的文件。"},
    {"EBUSY", "文件正在被使用。"},
    {"ETXTBSY", "文件正在被使用。"},
    {"EMFILE", "打开的文件太多。"},
    {"ENFILE", "打开的文件太多。"},
    {"ENAMETOOLONG", "文件名太长。"},
    {"ELOOP", "符号链接太多或者循环链接。"},
    {"EIO", "读写磁盘时出错。"},
    {"EXDEV", "不能跨磁盘移动文件。"},
    {"ENOMEM", "内存不足。"},
    {"EINVAL", "文件名或参数无效。"},
    {"ENXIO", "设备不存在。"},
    {"ENODEV", "设备不存在。"},
    {"EAGAIN", "资源暂时不可用，请稍后再试。"},
    {"SystemError", "系统错误（错误号 %1）。"},
    {"ReadOnlyFile", "该文件是只读文件。"},
    {"FolderAtPath", "已经有同名的文件夹。"},
    {"NotRegularFile", "它是设备或管道，不是普通文件。"},
    {"NoFolder", "文件夹不存在。"},
    {"NoFileName", "没有给出文件名。"},
    {"LegacyFormat",
     "工作簿只保存为 .xlsx 格式，不保存为旧的 .xls 格式；请选用以 .xlsx 结尾的文件名。"},
    {"ObjectGone", "比较的工作簿已经关闭，不能再使用。"},
    {"ModuleNotLoaded", "模块文件不存在、不完整或者不能加载。"},
    {"ModuleEntryMissing", "模块缺少必需的入口函数，可能版本不对。"},
};

} // namespace

QString FailureText::text(const char *key, const char *defaultText)
{
    ClsLanguage language;
    return language.ReadString(QStringLiteral("FailureText"), QLatin1String(key),
                               QString::fromUtf8(defaultText));
}

QString FailureText::builtIn(const QString &name)
{
    for (const NamedText &t : Texts)
        if (name == QLatin1String(t.name)) return QString::fromUtf8(t.text);
    return QString();
}

QString FailureText::systemReason(int error)
{
    return reason(FailureCause::system(error));
}

QString FailureText::fromDisk(const QString &path)
{
    if (path.isEmpty()) return QString();
    const QFileInfo target(path);
    if (target.isDir()) return reason(FailureCause(FailureCause::FolderAtPath));
    if (target.exists() && !target.isFile())
        return reason(FailureCause(FailureCause::NotRegularFile));
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner))
        return reason(FailureCause(FailureCause::ReadOnlyFile));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) return reason(FailureCause(FailureCause::NoFolder));
    if (!(folder.permissions() & QFileDevice::WriteOwner))
        return text("FolderReadOnly", "不能在该文件夹中建立文件。");
    return QString();
}

QString FailureText::reason(const FailureCause &cause, const QString &path)
{
    const QString where = cause.path.isEmpty() ? path : cause.path;
    // The technical wording helps whoever reads the log; the user reads the language's text.
    if (!cause.detail.isEmpty())
        qWarning("quorva: %s: %s", qUtf8Printable(where), qUtf8Printable(cause.detail));
    const QString name = cause.name();
    for (const NamedText &t : Texts)
        if (name == QLatin1String(t.name)) {
            const QString said = text(t.name, t.text);
            return name == QLatin1String("SystemError") ? said.arg(cause.error) : said;
        }
    const QString seen = fromDisk(where);
    if (!seen.isEmpty()) return seen;
    return text("Unknown", "操作没有完成，技术上的原因已写入程序日志。");
}

QString FailureText::reasonOf(const std::exception &e, const QString &path)
{
    if (const auto *basic = dynamic_cast<const BasicError *>(&e)) {
        FailureCause cause = basic->cause();
        if (cause.detail.isEmpty()) cause.detail = basic->description();
        return reason(cause, path);
    }
    return reason(FailureCause(FailureCause::Unknown, path, QString::fromUtf8(e.what())), path);
}

QString FailureText::message(const QString &message, const QString &path, const QString &reason)
{
    QString out = message;
    if (!path.isEmpty()) out += QLatin1Char('\n') + path;
    if (!reason.isEmpty()) out += QLatin1Char('\n') + reason;
    return out;
}
