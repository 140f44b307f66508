#include "diffview/ViewSideSaver.h"

#include "core/FailureText.h"
#include "core/ModCommon.h"
#include "diffview/ViewAligner.h"
#include "engine/ErrorNumberText.h"
#include "engine/TSingleSideConfig.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookData.h"
#include "platform/text/BasicError.h"
#include "platform/win/dialogs/MessageBox.h"
#include "ui/ModDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>

namespace {

const QString kTitle = QStringLiteral("Quorva");

template <typename F> void ignoringErrors(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

ViewSideSaver::ViewSideSaver(QWidget *dialogOwner, TextFn text)
    : m_DialogOwner(dialogOwner), m_Text(std::move(text))
{
}

bool ViewSideSaver::isSaved(const BookRef &book)
{
    if (!book || book->isClosed()) return true;
    try {
        return book->Saved();
    } catch (const std::exception &) {
        return true;
    }
}

int ViewSideSaver::saveSide(bool left, TSingleSideConfig &side, const QString &sheetName,
                            ViewAligner &aligner)
{
    const BookRef book = side.GetDoc();
    if (!book) return NotSaved;
    ignoringErrors([&] { aligner.deleteAddedRows(left); });
    ignoringErrors([&] { side.OnBeforeSave(); });
    const int r = SaveWorkbook(book);
    ignoringErrors([&] {
        if (!sheetName.isEmpty()) side.ShowOneSheet(sheetName);
    });
    // The file holds only the user's rows; the view gets its empty rows back, so that both
    // sides still face each other and the marks and steps find their rows.
    ignoringErrors([&] { aligner.putBackAddedRows(left); });
    if (r == SavedInPlace || r == SavedAsCopy) ignoringErrors([&] { book->setSaved(true); });
    return r;
}

int ViewSideSaver::SaveWorkbook(const BookRef &book)
{
    bool asCopy = false;
    QString fullName, name, path;
    try {
        // A read-only workbook, and one read from a legacy .xls file (never overwritten), are
        // saved as a copy under a new .xlsx name.
        asCopy = book->ReadOnly() || book->data().format == excel::WorkbookData::Format::Xls;
        fullName = book->FullName();
        name = book->Name();
        path = book->Path();
    } catch (const std::exception &e) {
        ModCommon::ShowMsg(ErrorNumberText::numbered(e), win::vbCritical, kTitle);
        return NotSaved;
    }
    if (!asCopy) {
        try {
            book->Save();
            return SavedInPlace;
        } catch (const std::exception &e) {
            const auto *basic = dynamic_cast<const BasicError *>(&e);
            showFailure(fullName, BasicError::describe(e), basic ? basic->cause() : FailureCause());
            return NotSaved;
        }
    }
    // The copy is always an .xlsx: a name typed without it gets it, and the overwrite question
    // is asked for the name actually written.
    QString folder = path;
    const QString chosen = ModDialog::ShowSaveFileDialog(
        m_DialogOwner, CopyName(fullName, name), QStringLiteral("保存副本"), folder,
        QStringLiteral("*.xlsx|*.xlsx"), ModDialog::OFN_OVERWRITEPROMPT, QStringLiteral("xlsx"));
    if (chosen.isEmpty()) return NotSaved;
    QString why;
    FailureCause cause;
    if (SaveWorkbookAs(book, chosen, &why, &cause)) return SavedAsCopy;
    showFailure(chosen, why, cause);
    return NotSaved;
}

QString ViewSideSaver::CopyName(const QString &fullName, const QString &name) const
{
    const QFileInfo original(fullName);
    const QDir folder = original.absoluteDir();
    QString base = name;
    for (const char *ending : {".xlsx", ".xlsm", ".xls"})
        if (base.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) {
            base.chop(int(qstrlen(ending)));
            break;
        }
    // The same name as .xlsx, when that is not the original and can be written (a legacy .xls
    // file's own name); else a copy's name that no file has yet.
    const QString same = base + QStringLiteral(".xlsx");
    const QFileInfo sameInfo(folder.filePath(same));
    if (sameInfo.absoluteFilePath() != original.absoluteFilePath() &&
        (!sameInfo.exists() ||
         (sameInfo.isFile() && (sameInfo.permissions() & QFileDevice::WriteOwner))))
        return same;
    const QString suffix = m_Text(QStringLiteral("CopyNameSuffix"), QStringLiteral(" - 副本"));
    for (int n = 1;; ++n) {
        const QString candidate = base + suffix +
                                  (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) +
                                  QStringLiteral(".xlsx");
        if (!QFileInfo::exists(folder.filePath(candidate))) return candidate;
    }
}

QString ViewSideSaver::FailureReason(const QString &fileName, const QString &why,
                                     const FailureCause &cause) const
{
    // The workbook component says why in its own words; the user reads the program's language.
    // What the disk shows is asked first, then the component's reasons about the content.
    const QFileInfo target(fileName);
    const QFileInfo folder(target.absolutePath());
    if (target.isDir())
        return m_Text(QStringLiteral("SaveFailedFolderName"),
                      QStringLiteral("已经有同名的文件夹。"));
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner))
        return m_Text(QStringLiteral("SaveFailedReadOnly"),
                      QStringLiteral("该文件是只读文件，请另选文件名。"));
    if (!folder.isDir())
        return m_Text(QStringLiteral("SaveFailedNoFolder"), QStringLiteral("文件夹不存在。"));
    if (!(folder.permissions() & QFileDevice::WriteOwner))
        return m_Text(QStringLiteral("SaveFailedFolderReadOnly"),
                      QStringLiteral("不能在该文件夹中建立文件。"));
    static const QRegularExpression longText(
        QStringLiteral("the text in ([A-Z]+[0-9]+) of the sheet \"(.*)\" is ([0-9]+) characters"));
    static const QRegularExpression longFormula(
        QStringLiteral("the formula in ([A-Z]+[0-9]+) of the sheet \"(.*)\" is longer"));
    if (const QRegularExpressionMatch m = longText.match(why); m.hasMatch())
        return m_Text(QStringLiteral("SaveFailedLongText"),
                      QStringLiteral("工作表“%2”的单元格 %1 中的文字有 %3 个字符，"
                                     "一个单元格最多只能保存 32767 个字符。"))
            .arg(m.captured(1), m.captured(2), m.captured(3));
    if (const QRegularExpressionMatch m = longFormula.match(why); m.hasMatch())
        return m_Text(QStringLiteral("SaveFailedLongFormula"),
                      QStringLiteral("工作表“%2”的单元格 %1 中的公式超过 8192 个字符。"))
            .arg(m.captured(1), m.captured(2));
    // What the system refused (a full disk, a file too large) is said as such.
    if (cause.kind == FailureCause::System) return FailureText::reason(cause);
    if (!why.isEmpty()) qWarning("quorva: %s: %s", qUtf8Printable(fileName), qUtf8Printable(why));
    return m_Text(QStringLiteral("SaveFailedOther"), QStringLiteral("文件无法写入。"));
}

void ViewSideSaver::showFailure(const QString &fileName, const QString &why,
                                const FailureCause &cause) const
{
    ModCommon::ShowMsg(m_Text(QStringLiteral("SaveFailedPrompt"),
                              QStringLiteral("保存文件失败，文件可能是只读或者被打开! ")) +
                           QStringLiteral("\r\nFilename=") + fileName + QStringLiteral("\r\n") +
                           FailureReason(fileName, why, cause),
                       win::vbCritical, kTitle);
}

bool ViewSideSaver::SaveWorkbookAs(const BookRef &book, const QString &fileName, QString *why,
                                   FailureCause *cause)
{
    try {
        book->SaveAs(fileName);
        return true;
    } catch (const std::exception &e) {
        *why = BasicError::describe(e);
        if (const auto *basic = dynamic_cast<const BasicError *>(&e); basic && cause)
            *cause = basic->cause();
        return false;
    }
}
