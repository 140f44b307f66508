#include "app/SessionFields.h"

#include "core/ModFile.h"
#include "engine/ClsSessionOption.h"
#include "engine/ModExcelColumnList.h"
#include "engine/SessionSettings.h"
#include "platform/win/dialogs/MessageBox.h"

#include <QFileInfo>

namespace {

const QString kNotice = QStringLiteral(" -- ");

} // namespace

SessionFields::SessionFields()
{
    // The fields of a window that no project has filled in.
    for (Side side : kBothSides) {
        m_text[field(side, StartRow)] = QStringLiteral("1");
        m_text[field(side, KeyCol)] = QStringLiteral("A");
        m_text[field(side, DataCol)] = QStringLiteral("c,d");
    }
}

SessionFields::Field SessionFields::field(Side side, Part part)
{
    return Field(int(isLeft(side) ? LeftFile : RightFile) + int(part));
}

bool SessionFields::isText(Field f)
{
    return f <= RightDataCol || f == ReportPath || f == ScriptName;
}

bool SessionFields::setText(Field f, const QString &text)
{
    if (m_text[f] == text) return false;
    m_text[f] = text;
    if (f > LeftFile && f <= LeftDataCol) followLeft(Part(f - LeftFile));
    return true;
}

bool SessionFields::setValue(Field f, int value)
{
    if (m_value[f] == value) return false;
    m_value[f] = value;
    switch (f) {
    case SameToLeft:
        for (Part part : {StartRow, KeyCol, DataCol})
            followLeft(part);
        break;
    case RowByRow:
        // Row by row compares whole rows.
        if (value == 1) {
            m_value[ByKey] = 0;
            setValue(CompareAllCol, 1);
        }
        break;
    case ByKey:
        if (value == 1) m_value[RowByRow] = 0;
        break;
    default:
        break;
    }
    return true;
}

void SessionFields::followLeft(Part part)
{
    if (m_value[SameToLeft] != 1) return;
    m_text[field(Side::Right, part)] = m_text[field(Side::Left, part)];
}

bool SessionFields::governed(Field f)
{
    return f == LeftKeyCol || f == LeftDataCol || f == RightStartRow || f == RightKeyCol ||
           f == RightDataCol || f == ScriptName;
}

bool SessionFields::enabled(Field f) const
{
    const bool ownFields = m_value[SameToLeft] != 1;
    const bool keys = m_value[RowByRow] != 1;
    const bool listed = m_value[CompareAllCol] != 1;
    switch (f) {
    case LeftKeyCol:
        return keys;
    case LeftDataCol:
        return listed;
    case RightStartRow:
        return ownFields;
    case RightKeyCol:
        return ownFields && keys;
    case RightDataCol:
        return ownFields && listed;
    case ScriptName:
        return m_value[UseScript] == 1;
    default:
        return true;
    }
}

SessionFields::Field SessionFields::pointAt(Field f) const
{
    if (enabled(f)) return f;
    if ((f == RightStartRow || f == RightKeyCol || f == RightDataCol) && m_value[SameToLeft] == 1)
        return SameToLeft;
    if (f == LeftKeyCol || f == RightKeyCol) return ByKey;
    if (f == LeftDataCol || f == RightDataCol) return CompareAllCol;
    return NoField;
}

void SessionFields::load(const SessionSettings &settings, const ClsSessionOption &o)
{
    for (Side side : kBothSides) {
        const SessionSettings::Side &s = settings.side(isLeft(side));
        setText(field(side, File), s.fileName);
        setText(field(side, KeyCol), s.keyCol);
        setText(field(side, DataCol), s.dataCol);
        setText(field(side, StartRow), s.startRow);
    }
    setValue(TxtReport, o.TxtReport() ? 1 : 0);
    setValue(ExcelReport, o.ShowXlsReport() ? 1 : 0);
    setValue(ShowDiffInXls, o.ShowDiffInXls() ? 1 : 0);
    setValue(ShowLeftSingleInXls, o.ShowLeftSingleInXls() ? 1 : 0);
    setValue(ShowRightSingleInXls, o.ShowRightSingleInXls() ? 1 : 0);
    setValue(o.CompareMethod() == ClsSessionOption::CompareRowByRow ? RowByRow : ByKey, 1);
    setText(ScriptName, o.ScriptFileName());
    setValue(UseScript, o.UseScript() ? 1 : 0);
    setValue(CompareAllCol, o.CompareAllCol() ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        setValue(Field(CompareData + i), (o.CompareItem() >> i) & 1);
    setText(ReportPath, o.ReportPath());
    setValue(SameToLeft, o.SameToLeft() ? 1 : 0);
    // The rules run once more, as a rule runs only when a value changes: row by row always
    // ends with every column compared, and the right side with the left's texts.
    if (m_value[RowByRow] == 1) setValue(CompareAllCol, 1);
    for (Part part : {StartRow, KeyCol, DataCol})
        followLeft(part);
}

void SessionFields::store(SessionSettings &settings, int page) const
{
    for (Side side : kBothSides) {
        SessionSettings::Side &s = settings.side(isLeft(side));
        s.fileName = m_text[field(side, File)];
        s.startRow = m_text[field(side, StartRow)];
        s.keyCol = m_text[field(side, KeyCol)];
        s.dataCol = m_text[field(side, DataCol)];
    }
    ClsSessionOption &o = *settings.option();
    o.setTabIndex(page);
    o.setCompareMethod(m_value[RowByRow] == 1 ? ClsSessionOption::CompareRowByRow
                                              : ClsSessionOption::CompareByKey);
    o.setTxtReport(ticked(TxtReport));
    o.setShowDiffInXls(ticked(ShowDiffInXls));
    o.setShowLeftSingleInXls(ticked(ShowLeftSingleInXls));
    o.setShowRightSingleInXls(ticked(ShowRightSingleInXls));
    o.setCompareAllCol(ticked(CompareAllCol));
    o.setShowXlsReport(ticked(ExcelReport));
    o.setUseScript(m_value[UseScript] == 1);
    // A name that could leave the Script folder is no script chosen.
    if (!o.setScriptFileName(m_text[ScriptName].trimmed())) o.setScriptFileName(QString());
    int items = 0;
    for (int i = 0; i < 3; ++i)
        if (m_value[CompareData + i] == 1) items += 1 << i;
    o.setCompareItem(items);
    o.setReportPath(m_text[ReportPath]);
    o.setSameToLeft(ticked(SameToLeft));
}

QString SessionFields::workbookFolder(const SessionSettings &settings) const
{
    for (Field f : {LeftFile, RightFile}) {
        const QString name = m_text[f].trimmed();
        if (name.isEmpty()) continue;
        QString folder;
        ModFile::SplitFilePath(settings.resolve(name), folder);
        if (!folder.isEmpty() && ModFile::FolderExists(folder)) return folder;
    }
    return QString();
}

void SessionFields::swapFiles()
{
    std::swap(m_text[LeftFile], m_text[RightFile]);
}

void SessionFields::normalizeCommas()
{
    for (Field f : kColumnFields)
        setText(f, QString(m_text[f]).replace(QChar(0xFF0C), QLatin1Char(',')));
}

std::optional<SessionFields::Problem> SessionFields::checkReportKind() const
{
    if (ticked(ExcelReport) || ticked(TxtReport)) return std::nullopt;
    return Problem{"SelectReportPrompt",
                   QStringLiteral("请至少选择一种报告方式"),
                   QString(),
                   win::vbExclamation,
                   1,
                   NoField,
                   true};
}

std::optional<SessionFields::Problem>
SessionFields::CheckFileName(Field f, const SessionSettings &settings) const
{
    const QString name = m_text[f].trimmed();
    Problem p{"FileNameCheck_EmptyPrompt",
              QStringLiteral("请先设置文件名"),
              QString(),
              win::vbCritical,
              0,
              f};
    if (!name.isEmpty()) {
        const QString path = settings.resolve(name);
        if (QFileInfo(path).isFile()) return std::nullopt;
        p = notAFile(name, path);
        p.page = 0;
        p.field = f;
    }
    return p;
}

std::optional<SessionFields::Problem> SessionFields::CheckColumnText(Field f) const
{
    // Whatever the method and "比较所有列": an empty box passes.
    if (ModExcel::IsValidColumnList(m_text[f])) return std::nullopt;
    return Problem{
        "InvalidColPrompt", QStringLiteral("输入列无效"), QString(), win::vbCritical, 0, f};
}

std::optional<SessionFields::Problem> SessionFields::checkSheets(const ClsSessionOption &option)
{
    if (option.IsSelectedOk()) return std::nullopt;
    return Problem{"SelectSheetsPrompt",
                   QStringLiteral("请选择要比较的工作表"),
                   QString(),
                   win::vbCritical,
                   -1,
                   NoField};
}

std::optional<SessionFields::Problem> SessionFields::checkScript(const ClsSessionOption &option)
{
    if (!option.UseScript() || !option.ScriptFileName().isEmpty()) return std::nullopt;
    return Problem{"InvalidScriptFilePrompt",
                   QStringLiteral("请选择一个脚步文件"),
                   QString(),
                   win::vbCritical,
                   2,
                   NoField,
                   true};
}

SessionFields::Problem SessionFields::notAFile(const QString &name, const QString &path)
{
    // A folder or a pipe is named as what it is: "does not exist" would send the user looking
    // for a file that is there. Nothing is opened to tell, so a pipe never makes us wait.
    const QFileInfo info(path);
    Problem p{"FileNameCheck_NotExist",
              QStringLiteral("文件不存在"),
              kNotice + name,
              win::vbCritical,
              -1,
              NoField};
    if (info.isDir()) {
        p.key = "FileNameCheck_IsFolder";
        p.defaultText = QStringLiteral("这是文件夹，不是工作簿文件");
    } else if (info.exists()) {
        p.key = "FileNameCheck_IsDevice";
        p.defaultText = QStringLiteral("这是设备或管道，不是普通文件");
    }
    return p;
}

QString SessionFields::runReportPath(const QString &base) const
{
    const QString typed = m_text[ReportPath].trimmed();
    return typed.isEmpty() ? QString() : SessionSettings::GetAbsolutePath(base, typed);
}
