#include "engine/PairReports.h"

#include "core/ClsLanguage.h"
#include "core/ClsLogFile.h"
#include "core/FailureText.h"
#include "core/ModCommon.h"
#include "core/ModFile.h"
#include "engine/ClsSessionOption.h"
#include "engine/ModExcel.h"
#include "engine/TXlsCompareResult.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/files/SiblingTemp.h"
#include "platform/shell/ShellExecute.h"
#include "platform/text/BasicError.h"
#include "platform/win/dialogs/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("Quorva");

// Two paths name the same file (links and ".." resolved when the file exists).
bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Why a report folder could not be made: the first level that is a file, or that could not be
// created where its parent is.
QString folderFailure(const QString &folder)
{
    QString level = folder.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral(".");
    for (const QString &piece : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString parent = level.isEmpty() ? QStringLiteral("/") : level;
        level += QLatin1Char('/') + piece;
        const QFileInfo info(level);
        if (info.isDir()) continue;
        ClsLanguage language;
        auto text = [&language](const char *key, const char *defaultText) {
            return language.ReadString(QStringLiteral("ClsComparePair"), QLatin1String(key),
                                       QString::fromUtf8(defaultText));
        };
        if (info.exists())
            return text("ReportFolderIsFile", "%1 是文件，不是文件夹，报告目录无法建立。")
                .arg(level);
        if (!QFileInfo(parent).isWritable())
            return text("ReportFolderNoRight", "没有在 %1 中建立文件夹的权限。").arg(parent);
        return text("ReportFolderNotMade", "文件夹 %1 无法建立。").arg(level);
    }
    return QString();
}

} // namespace

QString PairReports::reportBaseName(const QString &sheetName)
{
    // Spreadsheet programs refuse "/" in sheet names, but a file can still hold one, and a name
    // such as "../x" would make the run delete and replace a file outside the report folder.
    // Control characters make names no file manager shows, a leading "." hides the report, and
    // a name longer than a folder entry takes could not be created at all.
    QString name;
    name.reserve(sheetName.size());
    for (QChar c : sheetName) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f ||
                             (c.unicode() >= 0x80 && c.unicode() < 0xa0);
        name.append(control || c == QLatin1Char('/') ? QLatin1Char('_') : c);
    }
    if (name.startsWith(QLatin1Char('.'))) name[0] = QLatin1Char('_');
    if (name.isEmpty()) name = QStringLiteral("_");
    // Room is kept for a "(n)" of a unique name and the extension within the 255 bytes of an
    // entry; the cut never splits a character.
    constexpr qsizetype kMaxBytes = 200;
    qsizetype bytes = 0, keep = 0;
    for (; keep < name.size(); ++keep) {
        const char16_t c = name.at(keep).unicode();
        // UTF-8 bytes: each half of a surrogate pair counts two of the pair's four.
        const int size = c < 0x80 ? 1 : c < 0x800 || QChar::isSurrogate(c) ? 2 : 3;
        if (bytes + size > kMaxBytes) break;
        bytes += size;
    }
    if (keep < name.size() && keep > 0 && name.at(keep - 1).isHighSurrogate()) --keep;
    name.truncate(keep);
    return name;
}

PairReports::PairReports() = default;

PairReports::~PairReports()
{
    Clear();
    // The report stays open for the user after the pair is gone, until its application quits.
    static std::vector<AppRef> leftOpen;
    std::erase_if(leftOpen, [](const AppRef &app) { return app->hasQuit(); });
    if (m_reportApp && !m_reportApp->hasQuit()) leftOpen.push_back(m_reportApp);
}

void PairReports::Clear()
{
    m_diffSheet.reset();
    m_leftSingleSheet.reset();
    m_rightSingleSheet.reset();
    if (m_logFile) m_logFile->CloseFile();
    m_logFile.reset();
    // A text report that was not put in place is no report.
    if (!m_logTempName.isEmpty()) QFile::remove(m_logTempName);
    m_logTempName.clear();
}

bool PairReports::refusePath(const QString &path, const BookRef &leftBook,
                             const BookRef &rightBook) const
{
    if (!sameFile(path, ModExcel::FullNameOf(leftBook)) &&
        !sameFile(path, ModExcel::FullNameOf(rightBook)))
        return false;
    // The report is named after the left sheet and replaces any file of that name: here that
    // file is a workbook being compared, which must never be deleted.
    ModCommon::ShowMsg(QStringLiteral("报告文件 %1 就是正在比较的工作簿，不能删除或覆盖它。"
                                      "请换一个报告目录，或者给工作簿改名。")
                           .arg(path),
                       win::vbCritical, kTitle);
    return true;
}

void PairReports::InitResultSheets(ClsSessionOption &options)
{
    if (options.DiffSheetName().isEmpty()) options.setDiffSheetName(QStringLiteral("diff"));
    if (options.LeftSingleSheetName().isEmpty())
        options.setLeftSingleSheetName(QStringLiteral("LeftSingle"));
    if (options.RightSingleSheetName().isEmpty())
        options.setRightSingleSheetName(QStringLiteral("RightSingle"));
    // Equal names would share one sheet and overwrite each other's rows.
    const QStringList names = TXlsCompareResult::DistinctSheetNames(
        {options.DiffSheetName(), options.LeftSingleSheetName(), options.RightSingleSheetName()});
    m_diffSheet = std::make_unique<TXlsCompareResult>();
    m_leftSingleSheet = std::make_unique<TXlsCompareResult>();
    m_rightSingleSheet = std::make_unique<TXlsCompareResult>();
    m_diffSheet->Initialize(names.at(0));
    m_leftSingleSheet->Initialize(names.at(1));
    m_rightSingleSheet->Initialize(names.at(2));
}

void PairReports::CreateOutSheet(TXlsCompareResult &sheet)
{
    if (!m_reportBook || !ModExcel::IsWorkbookAlive(m_reportBook)) {
        if (!ModExcel::NewWorkbook(m_reportApp, m_reportBook))
            throw BasicError(BasicError::ObjectVariableNotSet,
                             QStringLiteral("不能创建报告工作簿"));
    }
    sheet.m_OutSheet = ModExcel::GetOrAddSheet(m_reportBook, sheet.OutSheetName());
}

void PairReports::PrepareXlsReport(const ClsSessionOption &options)
{
    m_reportOpen = false;
    if (!options.ShowXlsReport() || options.CompareInDetail()) return;
    // A previous report of this pair is replaced when the new one is saved (atomically), so
    // it is not deleted here: a failed save then still leaves the old report whole.
    ModExcel::QuitExcel(m_reportApp, m_reportBook);
    if (options.ShowDiffInXls()) CreateOutSheet(*m_diffSheet);
    if (options.ShowLeftSingleInXls()) CreateOutSheet(*m_leftSingleSheet);
    if (options.ShowRightSingleInXls()) CreateOutSheet(*m_rightSingleSheet);
    m_reportOpen = true;
    if (m_reportApp) m_reportApp->setScreenUpdating(true);
}

bool PairReports::CreateLogFile(const QString &reportPath, const QString &logPath)
{
    m_logFile = std::make_unique<ClsLogFile>();
    const bool folderMade = ModFile::CreateFolderPath(reportPath);
    // The text report is written beside its name and put in place by Finish once whole, as the
    // report workbook is: a run that fails or is killed midway leaves both reports of the run
    // before. Only a folder of that name makes it take the next free name.
    m_logFileName = ModFile::FolderExists(logPath) ? ModFile::GetUniqueFileName(logPath) : logPath;
    SiblingTemp::removeLeftovers(m_logFileName);
    m_logTempName = SiblingTemp::nameFor(m_logFileName);
    if (m_logFile->SetFileName(m_logTempName)) return true;
    // The first line names the file, the second says why.
    QString why = folderMade ? QString() : folderFailure(reportPath);
    if (why.isEmpty())
        why = m_logFile->systemError() != 0
                  ? FailureText::reason(FailureCause::system(
                        m_logFile->systemError(), m_logTempName, m_logFile->errorString()))
                  : FailureText::reason(FailureCause(FailureCause::Unknown, m_logTempName,
                                                     m_logFile->errorString()),
                                        m_logFileName);
    ClsLanguage language;
    ModCommon::ShowMsg(language.ReadString(QStringLiteral("ClsComparePair"),
                                           QStringLiteral("LogFileNotCreated"),
                                           QStringLiteral("无法建立文本报告文件 %1"))
                               .arg(m_logFileName) +
                           (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                       win::vbCritical, QString());
    return false;
}

void PairReports::EndWrite(const SheetBlock *leftData, const SheetBlock *rightData)
{
    m_diffSheet->EndWrite(leftData, rightData);
    m_leftSingleSheet->EndWrite(leftData, rightData);
    m_rightSingleSheet->EndWrite(rightData, nullptr);
}

void PairReports::SaveXlsReport()
{
    if (!m_reportBook) return;
    try {
        // Saved under a temporary name and renamed over the old report, so a failure leaves
        // the old one whole.
        m_reportBook->SaveAs(m_reportExcelFileName, excel::XlsxWriter::Link::Replace);
    } catch (const std::exception &e) {
        const QString why = FailureText::reasonOf(e, m_reportExcelFileName);
        ModCommon::ShowMsg(QStringLiteral("保存报告工作簿 %1 时出错：%2\n报告工作簿仍然打开着，"
                                          "可以另存到别处。")
                               .arg(m_reportExcelFileName, why),
                           win::vbExclamation, kTitle);
    }
}

void PairReports::Finish(const ClsSessionOption &options, const QStringList &keyWarnings,
                         const Tell &tell)
{
    if (m_reportOpen && options.ShowDiffInXls() && options.ModifyRowHeight() &&
        options.RowHeight() > 0 && ModExcel::IsWorkbookAlive(m_reportBook) &&
        m_diffSheet->m_OutSheet)
        m_diffSheet->m_OutSheet->Rows().setRowHeight(std::min(options.RowHeight(), 409));

    ClsLogFile &log = *m_logFile;
    log.CloseFile();
    placeTextReport();
    if (log.lostLines() > 0)
        ModCommon::ShowMsg(QStringLiteral("写入文本报告 %1 时出错，报告不完整（%2 行没有写入）")
                               .arg(m_logFileName)
                               .arg(log.lostLines()),
                           win::vbExclamation, kTitle);
    SaveXlsReport();

    if (!keyWarnings.isEmpty())
        ModCommon::ShowMsg(keyWarnings.join(QLatin1Char('\n')) +
                               QStringLiteral("\n请检查关键列的设置；公式要在保存之前算出结果。"),
                           win::vbExclamation, kTitle);

    if (options.TxtReport() && !options.CompareInDetail()) openTextReport(tell);

    // Shown only now that it is whole: a report window open during the run would let the user
    // look at, or save, a half-built report.
    if (m_reportOpen && m_reportApp) {
        m_reportApp->setVisible(true);
        m_reportApp->setScreenUpdating(true);
    }
}

void PairReports::placeTextReport()
{
    if (m_logTempName.isEmpty()) return;
    const QString temp = m_logTempName;
    m_logTempName.clear();
    // rename replaces the entry at the name: a link there is replaced, never followed.
    if (::rename(QFile::encodeName(temp).constData(),
                 QFile::encodeName(m_logFileName).constData()) == 0)
        return;
    const QString why = FailureText::systemReason(errno);
    QFile::remove(temp);
    ClsLanguage language;
    ModCommon::ShowMsg(language
                           .ReadString(QStringLiteral("ClsComparePair"),
                                       QStringLiteral("TxtReportNotPlaced"),
                                       QStringLiteral("文本报告 %1 无法写入：%2"))
                           .arg(m_logFileName, why),
                       win::vbExclamation, kTitle);
}

void PairReports::openTextReport(const Tell &tell) const
{
    const QString report = m_logFileName;
    shell::ShellOpen(report, [report, tell] {
        ClsLanguage language;
        tell(language
                 .ReadString(QStringLiteral("ClsComparePair"), QStringLiteral("TxtReportNotOpened"),
                             QStringLiteral("桌面上没有能打开文本报告的程序，报告在：%1"))
                 .arg(report));
    });
}
