#include "engine/ClsComparePair.h"

#include "core/ClsLogFile.h"
#include "core/ModCommon.h"
#include "engine/ClsSessionOption.h"
#include "engine/ClsTxtCompareResult.h"
#include "engine/ClsWrappedSheet.h"
#include "engine/CompareHost.h"
#include "engine/ModCompare.h"
#include "engine/ModExcel.h"
#include "engine/TSingleSideConfig.h"
#include "engine/TXlsCompareResult.h"
#include "platform/excel/CellAddress.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/text/BasicError.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>
#include <exception>

// The recorder exists before the first comparison, empty: a detail run without compare items
// shows its pairs uncompared, and the view reads their (empty) results.
ClsComparePair::ClsComparePair() : m_recorder(std::make_shared<ClsTxtCompareResult>()) {}

ClsComparePair::~ClsComparePair()
{
    ClearObjects();
}

qint64 ClsComparePair::tickCount()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

void ClsComparePair::SetAppendOpt(std::shared_ptr<ClsSessionOption> options)
{
    m_options = options;
    m_comparer.setOptions(std::move(options));
}

bool ClsComparePair::bindSheet(const BookRef &workbook, const QString &name, SheetRef &sheet) const
{
    sheet = nullptr;
    if (!workbook)
        throw BasicError(BasicError::ObjectVariableNotSet,
                         QStringLiteral("工作表 %1 所在的工作簿没有打开").arg(name));
    if (!ModExcel::SheetExists(name, workbook))
        throw BasicError(
            BasicError::SubscriptOutOfRange,
            QStringLiteral("工作簿 %1 中没有工作表 %2").arg(ModExcel::FullNameOf(workbook), name));
    sheet = workbook->Worksheets()->Item(name);
    return true;
}

void ClsComparePair::InitLeft(BookRef workbook, const QString &sheetName)
{
    m_leftBook = std::move(workbook);
    if (sheetName.isEmpty() && !m_leftSheetName.isEmpty()) SetLeftSheet(m_leftSheetName);
}

void ClsComparePair::InitRight(BookRef workbook, const QString &sheetName)
{
    m_rightBook = std::move(workbook);
    if (sheetName.isEmpty() && !m_rightSheetName.isEmpty()) SetRightSheet(m_rightSheetName);
}

void ClsComparePair::SetLeftSheet(const QString &name)
{
    m_leftSheetName = name;
    bindSheet(m_leftBook, name, m_leftSheet);
}

void ClsComparePair::SetRightSheet(const QString &name)
{
    m_rightSheetName = name;
    bindSheet(m_rightBook, name, m_rightSheet);
}

int ClsComparePair::GetKeyCompareMethod() const
{
    return m_options && m_options->IgnoreCase_Key() ? 1 : 0;
}

bool ClsComparePair::DealMerge() const
{
    return m_options && m_options->DealMerge();
}

bool ClsComparePair::IsEqua_Key(const QString &leftText, const QString &rightText)
{
    return m_comparer.IsEqua_Key(leftText, rightText);
}

bool ClsComparePair::IsEqua_Data(const QString &leftText, const QString &rightText)
{
    return m_comparer.IsEqua_Data(leftText, rightText);
}

void ClsComparePair::ClearObjects()
{
    m_comparer.unbind();
    m_recorder.reset();
    m_reports.Clear();
    m_leftWrapped.reset();
    m_rightWrapped.reset();
}

void ClsComparePair::InitResultSheets()
{
    m_reports.InitResultSheets(*m_options);
}

void ClsComparePair::PrepareXlsReport()
{
    m_reports.PrepareXlsReport(*m_options);
}

bool ClsComparePair::resetForCompare()
{
    if (!m_leftSheet || !m_rightSheet) return false;
    ClearObjects();
    m_recorder = std::make_shared<ClsTxtCompareResult>();
    m_leftWrapped = std::make_unique<ClsWrappedSheet>();
    m_rightWrapped = std::make_unique<ClsWrappedSheet>();
    m_matcher.reset();
    m_diffRowCount = 0;
    m_cancelled = false;
    m_keyWarnings.clear();

    // A comparison covers rows 1 to 65,536 and columns A to IV, as the reader warns when a
    // sheet holds more: a column past ZZ has no letter to record a difference under.
    m_leftEndRow = std::min(ModExcel::GetLastUsedRow(m_leftSheet), excel::CellAddress::GridRows);
    m_rightEndRow = std::min(ModExcel::GetLastUsedRow(m_rightSheet), excel::CellAddress::GridRows);
    m_leftEndCol =
        std::min(ModExcel::GetLastUsedColumn(m_leftSheet), excel::CellAddress::GridColumns);
    m_rightEndCol =
        std::min(ModExcel::GetLastUsedColumn(m_rightSheet), excel::CellAddress::GridColumns);
    return true;
}

bool ClsComparePair::nameReports(QString &logPath)
{
    // Nothing is deleted or created before the names are known not to be one of the compared
    // workbooks.
    const QString reportPath = m_options->ReportPath();
    const QString base = reportPath + reportBaseName(m_leftSheetName);
    logPath = base + QStringLiteral(".txt");
    const QString reportFile = base + QStringLiteral(".xlsx");
    const bool makesWorkbook = m_options->ShowXlsReport() && !m_options->CompareInDetail();
    if (m_reports.refusePath(logPath, m_leftBook, m_rightBook) ||
        (makesWorkbook && m_reports.refusePath(reportFile, m_leftBook, m_rightBook)))
        return false;
    m_reports.setReportExcelFileName(reportFile);
    return true;
}

void ClsComparePair::prepareInputs()
{
    m_leftHasMerge = false;
    m_rightHasMerge = false;
    if (m_options->DealMerge()) {
        m_leftHasMerge = m_leftSide->IsHasMerge(m_leftSheet);
        m_rightHasMerge = m_rightSide->IsHasMerge(m_rightSheet);
    }

    TXlsCompareResult &diff = m_reports.diffSheet();
    diff.InitInputSheet(m_leftSheet, m_rightSheet);
    diff.setInputLastColumns(m_leftEndCol, m_rightEndCol);
    diff.setLeftName(m_options->LeftName());
    diff.setRightName(m_options->RightName());
    m_reports.leftSingleSheet().InitInputSheet(m_leftSheet, m_rightSheet);
    m_reports.leftSingleSheet().setInputLastColumns(m_leftEndCol, m_rightEndCol);
    m_reports.rightSingleSheet().InitInputSheet(m_rightSheet, nullptr);
    m_reports.rightSingleSheet().setInputLastColumns(m_rightEndCol, 0);

    auto prepare = [this](ClsWrappedSheet &wrapped, int endCol, const SideRef &side,
                          const SheetRef &sheet, int endRow) {
        wrapped.setEndCol(endCol);
        wrapped.SetAppendOpt(m_options);
        wrapped.SetUserConfigObj(*side);
        wrapped.Init(sheet, endRow);
    };
    prepare(*m_leftWrapped, m_leftEndCol, m_leftSide, m_leftSheet, m_leftEndRow);
    prepare(*m_rightWrapped, m_rightEndCol, m_rightSide, m_rightSheet, m_rightEndRow);
    m_comparer.bind(*m_leftWrapped, *m_rightWrapped);
}

ClsComparePair::Prepared ClsComparePair::BeforeCompare()
{
    if (!resetForCompare()) return Prepared::NoSheet;
    InitResultSheets();
    QString logPath;
    if (!nameReports(logPath)) return Prepared::ReportRefused;

    PrepareXlsReport();
    m_reports.diffSheet().setMaxCol(std::max(m_leftEndCol, m_rightEndCol) + 2);
    m_reports.leftSingleSheet().setMaxCol(m_leftEndCol);
    m_reports.rightSingleSheet().setMaxCol(m_rightEndCol);

    // "Compare all columns" covers the wider sheet: a column that holds values on one side
    // only is a difference (the other side reads as empty there), not something to pass over.
    if (m_options->CompareAllCol()) {
        const int columns = std::max(m_leftEndCol, m_rightEndCol);
        m_leftSide->InitAllDataCol(columns);
        m_rightSide->InitAllDataCol(columns);
    }

    const bool ready = m_reports.CreateLogFile(m_options->ReportPath(), logPath);
    prepareInputs();
    return ready ? Prepared::Ready : Prepared::NoLogFile;
}

int ClsComparePair::BeginCompare()
{
    m_compared = false;
    if (m_options->IsCompareNone()) return Done;
    if (m_options->CompareMethod() == ClsSessionOption::CompareByKey) return BeginCompareByKeyCol();
    return BeginCompareRowByRow();
}

int ClsComparePair::matchedRightRow(int leftRow) const
{
    return m_matcher ? m_matcher->matchedRightRow(leftRow) : 0;
}

void ClsComparePair::writeMethodLine(const QString &line)
{
    if (ClsLogFile *log = m_reports.log()) log->WriteLine(line);
}

RowMatcher::Side ClsComparePair::matchSide(bool left, const QList<int> &columns) const
{
    const ClsWrappedSheet *wrapped = left ? m_leftWrapped.get() : m_rightWrapped.get();
    TSingleSideConfig &side = left ? *m_leftSide : *m_rightSide;
    RowMatcher::Side s;
    s.startRow = side.StartRow();
    s.endRow = left ? m_leftEndRow : m_rightEndRow;
    s.isEmptyRow = [wrapped, columns](int row) { return wrapped->IsEmptyRow(row, columns); };
    s.firstCell = [wrapped](int row) { return wrapped->GetCell(row, 1); };
    s.notEmptyRowFrom = [wrapped](int row) { return wrapped->GetNotEmptyRowFrom(row); };

    // Keys of a side with merged key cells are read from the live sheet, through their merged
    // areas; all others from the side's in-memory view (which reads the live sheet itself when
    // the view could not be taken). Both paths trim alike.
    QList<int> keyCols;
    side.GetKeyColArray(keyCols);
    const bool trim = m_options->UseTrimForKey();
    const bool dealMerge = DealMerge();
    const SheetRef sheet = left ? m_leftSheet : m_rightSheet;
    const ModCompare::BlockCellText cells = [wrapped](int row, int column) {
        return wrapped->GetCell(row, column);
    };
    if (left ? m_leftHasMerge : m_rightHasMerge)
        s.readKeys = [=](int row, QStringList &keyRow) {
            ModCompare::ReadSheetRowCells(sheet, row, keyCols, keyRow, dealMerge, trim);
        };
    else
        s.readKeys = [=](int row, QStringList &keyRow) {
            ModCompare::ReadArrayRowCells(cells, row, keyCols, keyRow, trim);
        };
    if (!left) return s;
    const ClsMap *keyMap = &side.GetKeyCol();
    const int startRow = s.startRow, endRow = s.endRow;
    if (m_leftHasMerge)
        s.loadKeys = [=](const ModCompare::AddKeyRow &add) {
            int first = startRow, rowCount = sheet->UsedRange().Rows().Count();
            ModCompare::LoadKeyRowsFromSheet(sheet, first, rowCount, *keyMap, add, dealMerge, trim);
        };
    else
        s.loadKeys = [=](const ModCompare::AddKeyRow &add) {
            int first = startRow;
            ModCompare::LoadKeyRowsFromArray(cells, first, endRow, *keyMap, add, trim);
        };
    return s;
}

void ClsComparePair::startMatching()
{
    m_compared = true;
    m_matcher = std::make_unique<RowMatcher>(m_progressBar);
    m_matcher->setRightSingle([this](int row) { OnFoundRightSingle(row); });
    m_matcher->setLeftSingle([this](int row) { OnFoundLeftSingle(row); });
}

void ClsComparePair::finishMatching()
{
    if (m_matcher->cancelled()) m_cancelled = true;
}

int ClsComparePair::BeginCompareByKeyCol()
{
    const qint64 start = tickCount();
    if (BeforeCompare() != Prepared::Ready) return Done;
    startMatching();

    QList<int> leftKeyCols, leftDataCols, rightDataCols;
    m_leftSide->GetKeyColArray(leftKeyCols);
    m_leftSide->GetDataColArray(leftDataCols);
    m_rightSide->GetDataColArray(rightDataCols);
    const int lastPairIndex = int(std::min(leftDataCols.size(), rightDataCols.size())) - 1;
    m_matcher->setPairFound([&, this](int leftRow, int rightRow) {
        DealDiffRow(leftRow, rightRow, lastPairIndex, leftDataCols, rightDataCols);
    });
    m_recorder->reserve(std::max(0, m_rightEndRow - m_rightSide->StartRow() + 1));
    m_matcher->MatchByKey(matchSide(true, leftKeyCols), matchSide(false, {}),
                          GetKeyCompareMethod() != 0);
    finishMatching();
    checkKeyValues(true);
    checkKeyValues(false);

    CreateXlsReport(leftKeyCols);
    writeMethodLine(QStringLiteral("比较方法：基于关键列的比较"));
    EndWork(start);
    return Done;
}

int ClsComparePair::BeginCompareRowByRow()
{
    const qint64 start = tickCount();
    if (BeforeCompare() != Prepared::Ready) return Done;
    startMatching();

    // Pair k compares the k-th data column of each side. A listed pair whose column lies beyond
    // its sheet's last used column is dropped as a whole, so that the pairs after it keep their
    // partners; all columns run to the wider sheet's last one.
    QList<int> leftListed, rightListed;
    m_leftSide->GetDataColArray(leftListed);
    m_rightSide->GetDataColArray(rightListed);
    QList<int> leftDataCols, rightDataCols;
    const bool allColumns = m_options->CompareAllCol();
    const qsizetype pairs = std::min(leftListed.size(), rightListed.size());
    for (qsizetype k = 0; k < pairs; ++k) {
        const bool leftBeyond = leftListed.at(k) > m_leftEndCol;
        const bool rightBeyond = rightListed.at(k) > m_rightEndCol;
        if (allColumns ? leftBeyond && rightBeyond : leftBeyond || rightBeyond) continue;
        leftDataCols.append(leftListed.at(k));
        rightDataCols.append(rightListed.at(k));
    }
    const int n = int(rightDataCols.size()) - 1;
    if (n < 0) return NoDataColumn;

    // Emptiness is judged over each side's own columns within its sheet.
    QList<int> leftEmptyCols, rightEmptyCols;
    m_leftWrapped->GetDataColArray(leftEmptyCols);
    m_rightWrapped->GetDataColArray(rightEmptyCols);
    m_matcher->setPairFound([&, this](int leftRow, int rightRow) {
        DealDiffRow(leftRow, rightRow, n, leftDataCols, rightDataCols);
    });
    m_matcher->MatchRowByRow(
        matchSide(true, leftEmptyCols), matchSide(false, rightEmptyCols),
        [this](const QString &left, const QString &right) { return IsEqua_Key(left, right); });
    finishMatching();

    FindLeftSingleRows(leftEmptyCols);
    writeMethodLine(QStringLiteral("比较方法：逐行比较"));
    EndWork(start);
    return Done;
}

bool ClsComparePair::DealDiffRow(int leftRow, int rightRow, int lastPairIndex,
                                 const QList<int> &leftDataCols, const QList<int> &rightDataCols)
{
    const bool rowDiffers = m_comparer.CompareRow(leftRow, rightRow, lastPairIndex, leftDataCols,
                                                  rightDataCols, *m_recorder);
    if (rowDiffers) {
        ++m_diffRowCount;
        if (m_reports.isOpen() && m_options->ShowDiffInXls()) {
            const std::shared_ptr<ClsMap> fields = m_recorder->fieldsOf(leftRow, rightRow);
            saveDifferingRow(leftRow, rightRow, fields ? *fields : ClsMap());
        }
    } else {
        m_recorder->addEqualPair(leftRow, rightRow);
    }
    return rowDiffers;
}

void ClsComparePair::SaveOneRowResultInXlsReport(bool isDifferent, int leftRow, int rightRow,
                                                 const QString &pairKey)
{
    if (!m_reports.isOpen() || !isDifferent || !m_options->ShowDiffInXls()) return;
    const std::shared_ptr<ClsMap> fields = m_recorder->GetClsMapByKey(pairKey);
    saveDifferingRow(leftRow, rightRow, fields ? *fields : ClsMap());
}

void ClsComparePair::saveDifferingRow(int leftRow, int rightRow, const ClsMap &fields)
{
    if (!m_reports.isOpen() || !m_options->ShowDiffInXls()) return;
    const QString startColumn = QStringLiteral("C");
    TXlsCompareResult &diff = m_reports.diffSheet();
    diff.CopyRowFrom(true, nullptr, m_leftSheet, leftRow, startColumn);
    diff.CopyRowFrom(true, nullptr, m_rightSheet, rightRow, startColumn);
    if (m_options->ColorDiffCell()) diff.SetForeColor(fields);
}

void ClsComparePair::CreateXlsReport(const QList<int> &leftKeyCols)
{
    // Searched whenever left-only rows are asked for, so that a detail run learns them too.
    FindLeftSingleRows(leftKeyCols);
}

void ClsComparePair::CopySingleRow(int row, TXlsCompareResult &resultSheet)
{
    const SheetRef side = resultSheet.GetleftInputSheet();
    const QString startColumn = QStringLiteral("A");
    if (side == m_leftSheet)
        resultSheet.CopyRowFrom(true, nullptr, m_leftSheet, row, startColumn);
    else if (side == m_rightSheet)
        resultSheet.CopyRowFrom(true, nullptr, m_rightSheet, row, startColumn);
}

void ClsComparePair::OnFoundRightSingle(int row)
{
    if (m_options->ShowRightSingleInXls() && m_reports.isOpen())
        CopySingleRow(row, m_reports.rightSingleSheet());
    m_recorder->AddRightSingleRow(row);
}

void ClsComparePair::OnFoundLeftSingle(int row)
{
    if (m_options->ShowLeftSingleInXls() && m_reports.isOpen())
        CopySingleRow(row, m_reports.leftSingleSheet());
    m_recorder->AddLeftSingleRow(row);
}

void ClsComparePair::checkKeyValues(bool left)
{
    const ClsWrappedSheet &wrapped = left ? *m_leftWrapped : *m_rightWrapped;
    const TSingleSideConfig &side = left ? *m_leftSide : *m_rightSide;
    const int endCol = left ? m_leftEndCol : m_rightEndCol;

    // Read as the comparison reads them; the first key value found ends the search.
    const RowMatcher::Side keys = matchSide(left, {});
    QStringList keyRow;
    for (int r = keys.startRow; r <= keys.endRow; ++r) {
        keys.readKeys(r, keyRow);
        if (!ModCommon::IsStrArrayEmpty(keyRow)) return;
    }
    QList<int> allCols;
    for (int c = 1; c <= endCol; ++c)
        allCols.append(c);
    bool hasRows = false;
    for (int r = keys.startRow; r <= keys.endRow && !hasRows; ++r)
        hasRows = !wrapped.IsEmptyRow(r, allCols);
    if (!hasRows) return;
    m_keyWarnings.append(
        QStringLiteral("注意：%1工作表 %2 的关键列 %3 中没有任何值，这一边的每一行都被当作"
                       "关键列为空的行跳过了，以上结果不能说明两边相同。")
            .arg(left ? QStringLiteral("左边") : QStringLiteral("右边"),
                 (left ? m_leftSheet : m_rightSheet)->Name(), side.KeyCol()));
}

QStringList ClsComparePair::readNotes(bool left) const
{
    const BookRef &book = left ? m_leftBook : m_rightBook;
    const QString sheet = left ? m_leftSheetName : m_rightSheetName;
    QStringList notes;
    try {
        if (!book || !ModExcel::IsWorkbookAlive(book)) return notes;
        for (const excel::ReadWarning &warning : book->warnings()) {
            // Cells beyond the grid matter only on the sheet compared; another kind of sheet
            // is a sheet the user may have looked for.
            if (warning.kind == excel::ReadWarning::Kind::NotReadBack) continue;
            if (warning.kind == excel::ReadWarning::Kind::BeyondGrid &&
                warning.subject.compare(sheet, Qt::CaseInsensitive) != 0)
                continue;
            notes.append(QStringLiteral("注意：%1工作簿 %2：")
                             .arg(left ? QStringLiteral("左边") : QStringLiteral("右边"),
                                  ModExcel::FullNameOf(book)) +
                         ModExcel::ReadWarningText(warning));
        }
    } catch (const std::exception &) {
        // A workbook closed under the run has nothing more to add.
    }
    return notes;
}

void ClsComparePair::FindLeftSingleRows(const QList<int> &columns)
{
    if (!m_options->ShowLeftSingleInXls() || !m_matcher) return;
    m_matcher->FindLeftSingleRows(matchSide(true, columns));
    finishMatching();
}

void ClsComparePair::writeSummary(qint64 startTick)
{
    ClsLogFile &log = *m_reports.log();
    log.WriteLine(QStringLiteral("左边：") + ModExcel::FullNameOf(m_leftBook));
    log.WriteLine(QStringLiteral("工作表：") + m_leftSheet->Name());
    log.WriteLine(QStringLiteral("关键列：") + m_leftSide->KeyCol());
    log.WriteLine(QStringLiteral("右边：") + ModExcel::FullNameOf(m_rightBook));
    log.WriteLine(QStringLiteral("工作表：") + m_rightSheet->Name());
    log.WriteLine(QStringLiteral("关键列：") + m_rightSide->KeyCol());

    if (m_options->TxtReport()) {
        log.WriteLine(QStringLiteral("在匹配行内，详细的差异"));
        log.WriteLine(QString());
        m_recorder->Print2File(log);
    }

    log.WriteLine(QString(40, QLatin1Char('-')));
    log.WriteLine(QStringLiteral("完成比较任务，用时") + QString::number(tickCount() - startTick) +
                  QStringLiteral("毫秒"));
    log.WriteLine(QStringLiteral("开始行：") + QString::number(m_rightSide->StartRow()) +
                  QStringLiteral("，结束行：") + QString::number(endRowReached()));
    log.WriteLine(QStringLiteral("不匹配的行数：") + QString::number(unmatchedCount()));
    log.WriteLine(QStringLiteral("匹配行数：") + QString::number(matchedCount()));
    log.WriteLine(QStringLiteral("在匹配行内，存在差异的行数") + QString::number(m_diffRowCount));
    for (const QString &warning : m_keyWarnings)
        log.WriteLine(warning);
    // What the reader said of either workbook reaches an unattended run here, beside the
    // results it qualifies.
    for (const QString &note : readNotes(true) + readNotes(false))
        log.WriteLine(note);
    if (m_cancelled)
        log.WriteLine(QStringLiteral("比较已被取消：以上结果只包括取消之前比较过的行"));
}

void ClsComparePair::EndWork(qint64 startTick)
{
    if (ModCompare::IsCancelCompare()) m_cancelled = true;
    m_reports.EndWrite(m_leftWrapped->memoryCopy(), m_rightWrapped->memoryCopy());
    writeSummary(startTick);
    CompareHost *host = m_host;
    m_reports.Finish(*m_options, m_keyWarnings, [host](const QString &text) {
        if (host)
            host->ShowStatusText(text);
        else
            qWarning().noquote() << text;
    });
}
