#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ClsLogFile;
class ClsSessionOption;
class SheetBlock;
class TXlsCompareResult;

namespace excel {
class Application;
class Workbook;
} // namespace excel

// The life cycle of one sheet pair's reports: the three report sheets and the report workbook
// that holds them, and the text report. Both files are named after the left sheet in the report
// folder; a name that is one of the compared workbooks is refused. Both are written beside their
// names and put in place when whole. At the end the report sheets are written, the text report
// is closed, put in place and opened with the desktop's program, and the report workbook is
// saved and shown.
class PairReports
{
public:
    using AppRef = std::shared_ptr<excel::Application>;
    using BookRef = std::shared_ptr<excel::Workbook>;
    // A line for the user that must not wait for an answer (the status line).
    using Tell = std::function<void(const QString &text)>;

    PairReports();
    ~PairReports();
    PairReports(const PairReports &) = delete;
    PairReports &operator=(const PairReports &) = delete;

    // The report files' name (without extension) for a sheet name: one plain entry of the
    // report folder, whatever the sheet is called.
    static QString reportBaseName(const QString &sheetName);

    // The three report sheets, named from the options ("diff", "LeftSingle", "RightSingle"
    // when empty; the options keep those names), distinct from each other.
    void InitResultSheets(ClsSessionOption &options);
    // True (after a message) when the path is one of the compared workbooks.
    bool refusePath(const QString &path, const BookRef &leftBook, const BookRef &rightBook) const;
    // A fresh report workbook with the sheets asked for, outside a detail run.
    void PrepareXlsReport(const ClsSessionOption &options);
    // The text report, made anew in the report folder; false (after a message) when it could
    // not be created.
    bool CreateLogFile(const QString &reportPath, const QString &logPath);
    // The report sheets written, from the sides' in-memory copies where there are any.
    void EndWrite(const SheetBlock *leftData, const SheetBlock *rightData);
    // Row heights, the text report closed, the report workbook saved, the key warnings shown,
    // the text report opened and the report workbook shown.
    void Finish(const ClsSessionOption &options, const QStringList &keyWarnings, const Tell &tell);
    // Releases the report sheets and closes the text report.
    void Clear();

    TXlsCompareResult &diffSheet() { return *m_diffSheet; }
    TXlsCompareResult &leftSingleSheet() { return *m_leftSingleSheet; }
    TXlsCompareResult &rightSingleSheet() { return *m_rightSingleSheet; }
    ClsLogFile *log() const { return m_logFile.get(); }

    QString logFileName() const { return m_logFileName; }
    void setLogFileName(const QString &name) { m_logFileName = name; }
    QString reportExcelFileName() const { return m_reportExcelFileName; }
    void setReportExcelFileName(const QString &name) { m_reportExcelFileName = name; }
    bool isOpen() const { return m_reportOpen; }
    BookRef workbook() const { return m_reportBook; }
    AppRef application() const { return m_reportApp; }

private:
    void CreateOutSheet(TXlsCompareResult &sheet);
    void SaveXlsReport();
    // Renames the finished text report over its name; says so when it cannot.
    void placeTextReport();
    void openTextReport(const Tell &tell) const;

    std::unique_ptr<TXlsCompareResult> m_diffSheet;
    std::unique_ptr<TXlsCompareResult> m_leftSingleSheet;
    std::unique_ptr<TXlsCompareResult> m_rightSingleSheet;
    AppRef m_reportApp;
    BookRef m_reportBook;
    bool m_reportOpen = false;
    std::unique_ptr<ClsLogFile> m_logFile;
    QString m_logFileName;
    QString m_logTempName; // where the text report is written until Finish puts it in place
    QString m_reportExcelFileName;
};
