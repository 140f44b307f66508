#pragma once

#include "core/ClsMap.h"
#include "engine/PairReports.h"
#include "engine/RowComparer.h"
#include "engine/RowMatcher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ClsLogFile;
class ClsSessionOption;
class ClsTxtCompareResult;
class ClsWrappedSheet;
class CompareHost;
class CompareProgressBar;
class TSingleSideConfig;
class TXlsCompareResult;

namespace excel {
class Application;
class Workbook;
class Worksheet;
} // namespace excel

// Compares one left worksheet with one right worksheet: prepares the results, the reports and
// the in-memory views of both sheets, has the rows matched (RowMatcher) and the cells of every
// matched row pair compared (RowComparer), reports the rows found on one side only and writes
// the summary; the report files' life cycle is PairReports'.
//
// Errors raised while comparing (a closed workbook, a failed read) are not caught here: they
// reach the caller, which reports them for this pair.
class ClsComparePair
{
public:
    using AppRef = std::shared_ptr<excel::Application>;
    using BookRef = std::shared_ptr<excel::Workbook>;
    using SheetRef = std::shared_ptr<excel::Worksheet>;
    using SideRef = std::shared_ptr<TSingleSideConfig>;
    // The user script's verdict on two texts (its IsEqual).
    using UserEqual = RowComparer::UserEqual;

    // What BeforeCompare found: only Ready lets a matching method go on.
    enum class Prepared {
        Ready,
        NoLogFile,    // the text report could not be created (a message was shown)
        NoSheet,      // a worksheet is missing
        ReportRefused // a report file would replace a compared workbook (a message was shown)
    };

    // Result codes of BeginCompare.
    enum Code { Done = 0, NoDataColumn = 1 };

    ClsComparePair();
    ~ClsComparePair();
    ClsComparePair(const ClsComparePair &) = delete;
    ClsComparePair &operator=(const ClsComparePair &) = delete;

    // --- set-up, in the order the core calls it ---
    void SetAppendOpt(std::shared_ptr<ClsSessionOption> options);
    // The user script's equality rule, asked when the session uses a script; the core hands
    // over its script host's, so that the pair needs nothing else of the core.
    void SetUserEqual(UserEqual isEqual) { m_comparer.setUserEqual(std::move(isEqual)); }
    // Keeps the workbook; with an empty sheet name, binds the kept sheet name again (a
    // reopened workbook).
    void InitLeft(BookRef workbook, const QString &sheetName);
    void InitRight(BookRef workbook, const QString &sheetName);
    // The workbook's sheet of that name (ignoring case); raises when there is none.
    void SetLeftSheet(const QString &name);
    void SetRightSheet(const QString &name);
    void SetLeftSideObj(SideRef side) { m_leftSide = std::move(side); }
    void SetRightSideObj(SideRef side) { m_rightSide = std::move(side); }
    void SetProgressBarObj(CompareProgressBar *progressBar) { m_progressBar = progressBar; }
    // Where the pair's status lines go (the log output without one).
    void SetHost(CompareHost *host) { m_host = host; }

    SheetRef GetLeftSheet() const { return m_leftSheet; }
    SheetRef GetRightSheet() const { return m_rightSheet; }
    QString leftSheetName() const { return m_leftSheetName; }
    QString rightSheetName() const { return m_rightSheetName; }
    QString LogFileName() const { return m_reports.logFileName(); }
    void setLogFileName(const QString &name) { m_reports.setLogFileName(name); }
    QString ReportExcelFileName() const { return m_reports.reportExcelFileName(); }
    void setReportExcelFileName(const QString &name) { m_reports.setReportExcelFileName(name); }

    // 1 (text comparison) when keys ignore case, else 0.
    int GetKeyCompareMethod() const;
    bool DealMerge() const;

    // The equality rule: identical texts are equal; otherwise the user script decides when
    // one is used; otherwise a comparison ignoring case when the option says so.
    bool IsEqua_Key(const QString &leftText, const QString &rightText);
    bool IsEqua_Data(const QString &leftText, const QString &rightText);

    // Fresh results, end rows and columns, report workbook, text report and wrapped sheets.
    Prepared BeforeCompare();
    // The comparison; returns a Code.
    int BeginCompare();
    int BeginCompareByKeyCol();
    int BeginCompareRowByRow();
    // Compares the data cells of a matched row pair and records the result; true when any
    // column differs. Pair index k compares leftDataCols[k] with rightDataCols[k].
    bool DealDiffRow(int leftRow, int rightRow, int lastPairIndex, const QList<int> &leftDataCols,
                     const QList<int> &rightDataCols);
    void SaveOneRowResultInXlsReport(bool isDifferent, int leftRow, int rightRow,
                                     const QString &pairKey);
    // Searches the left-only rows (when they are asked for) among the rows not matched.
    void CreateXlsReport(const QList<int> &leftKeyCols);
    void OnFoundLeftSingle(int row);
    void OnFoundRightSingle(int row);
    // Report sheets written, summary into the text report, report workbook saved and shown,
    // text report opened. startTick: the millisecond clock when matching began.
    void EndWork(qint64 startTick);

    // Never null: empty until the first comparison.
    std::shared_ptr<ClsTxtCompareResult> GetTxtRecorder() const { return m_recorder; }

    int LeftEndRow() const { return m_leftEndRow; }
    void setLeftEndRow(int row) { m_leftEndRow = row; }
    int RightEndRow() const { return m_rightEndRow; }
    void setRightEndRow(int row) { m_rightEndRow = row; }
    int LeftEndCol() const { return m_leftEndCol; }
    void setLeftEndCol(int column) { m_leftEndCol = column; }
    int RightEndCol() const { return m_rightEndCol; }
    void setRightEndCol(int column) { m_rightEndCol = column; }
    int DiffRowCount() const { return m_diffRowCount; }

    int unmatchedCount() const { return m_matcher ? m_matcher->unmatchedCount() : 0; }
    int matchedCount() const { return m_matcher ? m_matcher->matchedCount() : 0; }
    int endRowReached() const { return m_matcher ? m_matcher->endRowReached() : 0; }
    // True when the last comparison stopped at the cancel flag.
    bool wasCancelled() const { return m_cancelled; }
    // True when rows were matched: false without a compare item, or when the preparation
    // failed (a message said why); the results are then empty, not "equal".
    bool wasCompared() const { return m_compared; }
    bool reportWorkbookOpen() const { return m_reports.isOpen(); }
    BookRef reportWorkbook() const { return m_reports.workbook(); }
    AppRef reportApplication() const { return m_reports.application(); }
    // Matched left row -> its first right row, of the last comparison (0 for none).
    int matchedRightRow(int leftRow) const;

    // The clock EndWork's time line is measured with (milliseconds).
    static qint64 tickCount();
    // The report files' name (without extension) for a sheet name: one plain entry of the
    // report folder, whatever the sheet is called.
    static QString reportBaseName(const QString &sheetName)
    {
        return PairReports::reportBaseName(sheetName);
    }

private:
    void ClearObjects();
    void InitResultSheets();
    void PrepareXlsReport();
    void CopySingleRow(int row, TXlsCompareResult &resultSheet);
    void FindLeftSingleRows(const QList<int> &columns);
    // A side whose key columns hold no value in any row although the side holds data (a wrong
    // key column, formulas saved without results) has every row skipped as a blank key row, and
    // the run would read as "no differences": such a side gets a warning for the summary of the
    // text report and a message.
    void checkKeyValues(bool left);
    // The reader's warnings of one side's workbook that bear on this pair, as notes for the
    // summary of the text report.
    QStringList readNotes(bool left) const;

    // Fresh counts and results, end rows and columns; false when a worksheet is missing.
    bool resetForCompare();
    // Both report names come from the LEFT sheet's name; false when one is refused.
    bool nameReports(QString &logPath);
    void prepareInputs();
    // One side as the matching reads it: keys from the live sheet when its key cells are
    // merged, else from the wrapped sheet; emptiness over `columns`.
    RowMatcher::Side matchSide(bool left, const QList<int> &columns) const;
    // A new matcher whose events reach this pair.
    void startMatching();
    void finishMatching();
    void writeSummary(qint64 startTick);
    // Queues a differing row pair on the differences sheet and colours its differing cells.
    void saveDifferingRow(int leftRow, int rightRow, const ClsMap &fields);
    void writeMethodLine(const QString &line);
    bool bindSheet(const BookRef &workbook, const QString &name, SheetRef &sheet) const;

    std::shared_ptr<ClsSessionOption> m_options;
    SideRef m_leftSide;
    SideRef m_rightSide;
    CompareProgressBar *m_progressBar = nullptr;
    CompareHost *m_host = nullptr;

    BookRef m_leftBook;
    BookRef m_rightBook;
    SheetRef m_leftSheet;
    SheetRef m_rightSheet;
    QString m_leftSheetName;
    QString m_rightSheetName;

    bool m_leftHasMerge = false;
    bool m_rightHasMerge = false;

    int m_leftEndRow = 0;
    int m_rightEndRow = 0;
    int m_leftEndCol = 0;
    int m_rightEndCol = 0;
    int m_diffRowCount = 0;
    bool m_cancelled = false;
    bool m_compared = false;

    PairReports m_reports;
    RowComparer m_comparer;
    // Of the last comparison: its counts and matched rows stay readable after it.
    std::unique_ptr<RowMatcher> m_matcher;
    std::shared_ptr<ClsTxtCompareResult> m_recorder;
    std::unique_ptr<ClsWrappedSheet> m_leftWrapped;
    std::unique_ptr<ClsWrappedSheet> m_rightWrapped;
    QStringList m_keyWarnings; // of the last keyed comparison, one line per side
};
