#include "SetupSrc/SetupTexts.h"

#include "SetupSrc/Include/IniFile.h"

#include <cerrno>
#include <cstring>

namespace SetupTexts {

const QList<Entry> &All()
{
    static const QList<Entry> entries = {
        {"Install", "CopyOneFailedPrompt", "复制文件失败"},
        {"Install", "CopyOneFailedFile", "文件：%1"},
        {"Install", "CopyOneFailedReason", "原因：%1"},
        {"frmMain", "str_install_dir_failed", "无法使用安装文件夹 %1：%2"},
        {"frmMain", "str_install_dir_unusable",
         "规则文件 %1 没有给出可用的安装文件夹（%2）。请选择安装文件夹。"},
        {"frmMain", "str_fail_read", "无法读取 %1：%2"},
        {"frmMain", "str_fail_write", "无法写入 %1：%2"},
        {"frmMain", "str_fail_replace", "无法替换 %1：%2"},
        {"frmMain", "str_fail_make_folder", "无法创建文件夹 %1：%2"},
        {"frmMain", "str_fail_not_file", "%1 不是普通文件。"},
        {"frmMain", "str_fail_not_folder", "%1 是文件，不是文件夹。"},
        {"frmMain", "str_fail_exists", "%1 已经存在。"},
        {"frmMain", "str_fail_link", "%1 是符号链接，安装程序不通过它写入。"},
        {"frmMain", "str_fail_line_refused", "规则文件的这一行指向安装文件夹之外，已被拒绝。"},
        {"frmMain", "str_err_noent", "文件或文件夹不存在"},
        {"frmMain", "str_err_access", "没有权限"},
        {"frmMain", "str_err_nospc", "磁盘空间不足"},
        {"frmMain", "str_err_fbig", "文件超过了允许的大小"},
        {"frmMain", "str_err_rofs", "文件系统是只读的"},
        {"frmMain", "str_err_isdir", "这是一个文件夹"},
        {"frmMain", "str_err_notdir", "路径中的某一级不是文件夹"},
        {"frmMain", "str_err_other", "系统错误（%1）"},
        {"frmMain", "str_problem_line", "规则文件第 %1 行 [%2] 未执行：%3"},
        {"frmMain", "str_problem_not_installed", "%1 未安装：%2"},
        {"frmMain", "str_problem_ignored", "%1 未安装（已选择忽略）：%2"},
        {"frmMain", "str_problem_folder", "未能创建文件夹 %1：%2"},
        {"frmMain", "str_problem_uninstaller", "未能复制卸载程序：%1"},
        {"frmMain", "str_problem_uninstall_log", "无法写入卸载日志 %1。"},
        {"frmMain", "str_problem_template", "无法读取卸载日志模板 %1。"},
        {"frmMain", "str_problem_no_install_dir", "没有可用的安装文件夹，安装步骤未执行。"},
        {"frmMain", "str_finish_incomplete", "安装程序已结束，但安装没有全部完成。"},
        {"frmMain", "str_copy_error", "复制因意外错误而停止（%1）。"},
        {"frmMain", "str_setup_error", "安装程序因意外错误而停止（%1）。"},
        {"frmMain", "str_license_too_large", "文件大于 %1 字节"},
        {"frmMain", "str_problem_server", "未能注册 %1。"},
        {"frmMain", "str_problem_shortcut_folder", "无法创建快捷方式文件夹 %1。"},
        {"frmMain", "str_registry_failed", "无法写入注册表项 %1。安装未完成。"},
        {"frmMain", "str_registry_number", "注册表值 %1 的数据“%2”不是有效的整数。安装未完成。"},
    };
    return entries;
}

QString Text(const IniFile *language, const char *key)
{
    for (const Entry &e : All()) {
        if (std::strcmp(e.key, key) != 0) continue;
        const QString builtIn = QString::fromUtf8(e.builtIn);
        if (!language) return builtIn;
        return language->ReadString(QLatin1String(e.section), QLatin1String(e.key), builtIn);
    }
    // Every key the code asks for is in the table; a missing one is a programming error that
    // must not show an empty message.
    Q_ASSERT_X(false, "SetupTexts::Text", key);
    return QLatin1String(key);
}

QString Reason(const IniFile *language, int error)
{
    switch (error) {
    case ENOENT:
        return Text(language, "str_err_noent");
    case EACCES:
    case EPERM:
        return Text(language, "str_err_access");
    case ENOSPC:
    case EDQUOT:
        return Text(language, "str_err_nospc");
    case EFBIG:
        return Text(language, "str_err_fbig");
    case EROFS:
        return Text(language, "str_err_rofs");
    case EISDIR:
        return Text(language, "str_err_isdir");
    case ENOTDIR:
        return Text(language, "str_err_notdir");
    default:
        // Rare enough to keep the system's words; the number lets anyone look it up.
        return Text(language, "str_err_other")
            .replace(QStringLiteral("%1"), QStringLiteral("%1, errno %2")
                                               .arg(QString::fromLocal8Bit(strerror(error)))
                                               .arg(error));
    }
}

QString Describe(const IniFile *language, const CorvaleGlobal::IoFailure &failure)
{
    using F = CorvaleGlobal::IoFailure;
    const char *key = nullptr;
    switch (failure.kind) {
    case F::None:
        return QString();
    case F::Read:
        key = "str_fail_read";
        break;
    case F::Write:
        key = "str_fail_write";
        break;
    case F::Replace:
        key = "str_fail_replace";
        break;
    case F::MakeFolder:
        key = "str_fail_make_folder";
        break;
    case F::NotAFile:
        key = "str_fail_not_file";
        break;
    case F::NotAFolder:
        key = "str_fail_not_folder";
        break;
    case F::Exists:
        key = "str_fail_exists";
        break;
    case F::Link:
        key = "str_fail_link";
        break;
    }
    // One pass, so that a "%2" inside the path is left alone.
    QString text = Text(language, key);
    return text.contains(QStringLiteral("%2"))
               ? text.arg(failure.path, Reason(language, failure.error))
               : text.arg(failure.path);
}

} // namespace SetupTexts
