#pragma once

#include "engine/Side.h"

#include <QString>
#include <array>
#include <optional>

class ClsSessionOption;
class SessionSettings;

// The session window's fields without the window: the values its controls hold, which setting
// each value goes to, the fields that follow others (the right side "同左边一样" the left, the
// column boxes that the method and "比较所有列" switch off), and the checks of typed values
// before a run with their messages. The window shows these values in its controls and hands
// every edit back, so a value set from code runs the same rules as the user's edit.
class SessionFields
{
public:
    enum Field {
        LeftFile,
        LeftStartRow,
        LeftKeyCol,
        LeftDataCol,
        RightFile,
        RightStartRow,
        RightKeyCol,
        RightDataCol,
        RowByRow, // the two option buttons of the compare method
        ByKey,
        CompareAllCol,
        SameToLeft,
        CompareData, // the compare items: values, formulas, comments
        CompareFormula,
        CompareMemo,
        ReportPath,
        TxtReport,
        ExcelReport,
        ShowDiffInXls,
        ShowLeftSingleInXls,
        ShowRightSingleInXls,
        UseScript,
        ScriptName,
        FieldCount,
        NoField = FieldCount
    };
    // A side's fields, in the order of the enumeration.
    enum Part { File, StartRow, KeyCol, DataCol };
    static Field field(Side side, Part part);
    // True for the fields that hold a text; the others hold a value (a check box's 0, 1 or 2,
    // an option button's 0 or 1).
    static bool isText(Field f);

    // A check that failed: the message (section "frmSession" of the language file) with the text
    // that follows it, the page to show (-1: none) and the field to point at.
    struct Problem
    {
        const char *key;
        QString defaultText;
        QString detail;
        int icon;
        int page;
        Field field;
        // The page is shown before the message rather than after it.
        bool pageFirst = false;
    };

    SessionFields();

    QString text(Field f) const { return m_text[f]; }
    int value(Field f) const { return m_value[f]; }
    bool ticked(Field f) const { return m_value[f] != 0; }
    // Sets a field as an edit does; the fields that follow it follow. True when anything changed.
    bool setText(Field f, const QString &text);
    bool setValue(Field f, int value);

    // True for the fields whose usable state the others decide.
    static bool governed(Field f);
    // Whether a governed field can be used now.
    bool enabled(Field f) const;
    // Where to point the user at a field: itself while usable, else the field that switched it
    // off; NoField when nothing can take the focus.
    Field pointAt(Field f) const;

    // The values a loaded project gives, in the order the window has always set them, so that
    // the coupled fields end as they always did.
    void load(const SessionSettings &settings, const ClsSessionOption &option);
    // The values into the settings: each side's texts as typed and the options.
    void store(SessionSettings &settings, int page) const;
    // The folder of the first workbook named (left first) whose folder exists, else "".
    QString workbookFolder(const SessionSettings &settings) const;
    // Swaps the two workbook names.
    void swapFiles();

    // The four column boxes, in the order they are checked.
    static constexpr Field kColumnFields[] = {LeftKeyCol, LeftDataCol, RightKeyCol, RightDataCol};
    // Full-width commas in the four column boxes become commas.
    void normalizeCommas();
    // The checks before a run, each in the order the run makes them.
    std::optional<Problem> checkReportKind() const;
    // A workbook box: a name that resolves to a file.
    std::optional<Problem> CheckFileName(Field f, const SessionSettings &settings) const;
    // A column box: a valid column list, or empty.
    std::optional<Problem> CheckColumnText(Field f) const;
    static std::optional<Problem> checkSheets(const ClsSessionOption &option);
    static std::optional<Problem> checkScript(const ClsSessionOption &option);
    // Why the path of a typed workbook name cannot be read as a workbook: a folder, a device or
    // pipe, or nothing there.
    static Problem notAFile(const QString &name, const QString &path);
    // The report folder a run uses: a relative one lies in the base folder; "" keeps the
    // option's own.
    QString runReportPath(const QString &base) const;

private:
    void followLeft(Part part);

    std::array<QString, FieldCount> m_text;
    std::array<int, FieldCount> m_value{};
};
