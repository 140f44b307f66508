#include "app/SessionFields.h"
#include "engine/ClsSessionOption.h"
#include "engine/SessionSettings.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

// The session's fields without a window: the coupled fields, the usable states and the checks.

namespace {

using F = SessionFields;

struct Edit
{
    F::Field field;
    const char *text; // a text field's new text; nullptr for a value
    int value = 0;
};

void apply(SessionFields &fields, const std::vector<Edit> &edits)
{
    for (const Edit &e : edits)
        if (e.text)
            fields.setText(e.field, S(e.text));
        else
            fields.setValue(e.field, e.value);
}

struct CoupledCase
{
    const char *name;
    std::vector<Edit> edits;
    const char *rightStartRow, *rightKeyCol, *rightDataCol;
    int compareAllCol;
    // Usable: right start row, left key, right key, left data, right data, script name.
    bool usable[6];
};

TEST(SessionFields, CoupledFieldsFollowTheEditsInOrder)
{
    const std::vector<CoupledCase> cases = {
        {"a new window", {}, "1", "A", "c,d", 0, {true, true, true, true, true, false}},
        {"same as left copies and greys the right side",
         {{F::LeftKeyCol, "B"}, {F::LeftDataCol, "C-E"}, {F::SameToLeft, nullptr, 1}},
         "1",
         "B",
         "C-E",
         0,
         {false, true, false, true, false, false}},
        {"typing on the left while ticked copies each change",
         {{F::SameToLeft, nullptr, 1}, {F::LeftStartRow, "自动"}, {F::LeftKeyCol, "A，C"}},
         "自动",
         "A，C",
         "c,d",
         0,
         {false, true, false, true, false, false}},
        {"the right side keeps its own text once unticked",
         {{F::SameToLeft, nullptr, 1},
          {F::SameToLeft, nullptr, 0},
          {F::LeftKeyCol, "Z"},
          {F::RightKeyCol, "Y"}},
         "1",
         "Y",
         "c,d",
         0,
         {true, true, true, true, true, false}},
        {"typing on the right is not copied back",
         {{F::RightDataCol, "F"}},
         "1",
         "A",
         "F",
         0,
         {true, true, true, true, true, false}},
        {"row by row ticks all columns and greys the key boxes",
         {{F::RowByRow, nullptr, 1}},
         "1",
         "A",
         "c,d",
         1,
         {true, false, false, false, false, false}},
        {"by key after row by row leaves all columns ticked",
         {{F::RowByRow, nullptr, 1}, {F::ByKey, nullptr, 1}},
         "1",
         "A",
         "c,d",
         1,
         {true, true, true, false, false, false}},
        {"all columns unticked frees the data boxes",
         {{F::RowByRow, nullptr, 1}, {F::ByKey, nullptr, 1}, {F::CompareAllCol, nullptr, 0}},
         "1",
         "A",
         "c,d",
         0,
         {true, true, true, true, true, false}},
        {"a greyed same-as-left box copies nothing and greys nothing",
         {{F::SameToLeft, nullptr, 2}, {F::LeftKeyCol, "Q"}},
         "1",
         "A",
         "c,d",
         0,
         {true, true, true, true, true, false}},
        {"a greyed all-columns box leaves the data boxes usable",
         {{F::CompareAllCol, nullptr, 2}},
         "1",
         "A",
         "c,d",
         2,
         {true, true, true, true, true, false}},
        {"the script name is usable only with scripts ticked",
         {{F::UseScript, nullptr, 1}},
         "1",
         "A",
         "c,d",
         0,
         {true, true, true, true, true, true}},
        {"a greyed script box leaves the name unusable",
         {{F::UseScript, nullptr, 2}},
         "1",
         "A",
         "c,d",
         0,
         {true, true, true, true, true, false}},
    };
    const F::Field governed[6] = {F::RightStartRow, F::LeftKeyCol,   F::RightKeyCol,
                                  F::LeftDataCol,   F::RightDataCol, F::ScriptName};
    for (const CoupledCase &c : cases) {
        SCOPED_TRACE(c.name);
        SessionFields fields;
        apply(fields, c.edits);
        EXPECT_EQ(fields.text(F::RightStartRow), S(c.rightStartRow));
        EXPECT_EQ(fields.text(F::RightKeyCol), S(c.rightKeyCol));
        EXPECT_EQ(fields.text(F::RightDataCol), S(c.rightDataCol));
        EXPECT_EQ(fields.value(F::CompareAllCol), c.compareAllCol);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(fields.enabled(governed[i]), c.usable[i]) << "field " << governed[i];
    }
}

TEST(SessionFields, AFieldThatCannotTakeTheFocusPointsAtWhatSwitchedItOff)
{
    SessionFields fields;
    EXPECT_EQ(fields.pointAt(F::RightKeyCol), F::RightKeyCol);
    fields.setValue(F::RowByRow, 1);
    EXPECT_EQ(fields.pointAt(F::LeftKeyCol), F::ByKey);
    EXPECT_EQ(fields.pointAt(F::RightKeyCol), F::ByKey);
    EXPECT_EQ(fields.pointAt(F::LeftDataCol), F::CompareAllCol);
    fields.setValue(F::SameToLeft, 1);
    // Same as left greys the right side whatever else does.
    EXPECT_EQ(fields.pointAt(F::RightKeyCol), F::SameToLeft);
    EXPECT_EQ(fields.pointAt(F::RightDataCol), F::SameToLeft);
    EXPECT_EQ(fields.pointAt(F::RightStartRow), F::SameToLeft);
    EXPECT_EQ(fields.pointAt(F::LeftDataCol), F::CompareAllCol);
}

TEST(SessionFields, ColumnChecksTakeTheFullWidthCommaAsAComma)
{
    struct Case
    {
        const char *typed;
        const char *normalized;
        bool valid;
    };
    const Case cases[] = {
        {"A，C", "A,C", true},       {"a,b-d", "a,b-d", true}, {"", "", true},
        {"A,,C", "A,,C", false},     {"0", "0", false},        {"IW", "IW", false},
        {"1-3，IV", "1-3,IV", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        SessionFields fields;
        fields.setText(F::RightDataCol, S(c.typed));
        fields.normalizeCommas();
        EXPECT_EQ(fields.text(F::RightDataCol), S(c.normalized));
        const auto problem = fields.CheckColumnText(F::RightDataCol);
        EXPECT_EQ(!problem, c.valid);
        if (problem) {
            EXPECT_STREQ(problem->key, "InvalidColPrompt");
            EXPECT_EQ(problem->page, 0);
            EXPECT_EQ(problem->field, F::RightDataCol);
        }
    }
    // A left box normalized while the right side follows it: both hold the commas.
    SessionFields fields;
    fields.setValue(F::SameToLeft, 1);
    fields.setText(F::LeftKeyCol, S("A，B"));
    fields.normalizeCommas();
    EXPECT_EQ(fields.text(F::LeftKeyCol), "A,B");
    EXPECT_EQ(fields.text(F::RightKeyCol), "A,B");
}

TEST(SessionFields, FileChecksNameWhatIsWrongWithTheBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/";
    QFile book(folder + "a.xlsx");
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.close();
    ASSERT_TRUE(QDir().mkdir(folder + "sub"));
    SessionSettings settings;
    settings.setFilePath(folder + "p.vrk");
    struct Case
    {
        const char *typed;
        const char *key; // nullptr: passes
        const char *detail;
    };
    const Case cases[] = {
        {" a.xlsx ", nullptr, ""},
        {"   ", "FileNameCheck_EmptyPrompt", ""},
        {"b.xlsx", "FileNameCheck_NotExist", " -- b.xlsx"},
        {" sub ", "FileNameCheck_IsFolder", " -- sub"},
        {"/dev/null", "FileNameCheck_IsDevice", " -- /dev/null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        SessionFields fields;
        fields.setText(F::RightFile, S(c.typed));
        const auto problem = fields.CheckFileName(F::RightFile, settings);
        ASSERT_EQ(!problem, !c.key);
        if (!problem) continue;
        EXPECT_STREQ(problem->key, c.key);
        EXPECT_EQ(problem->detail, S(c.detail));
        EXPECT_EQ(problem->page, 0);
        EXPECT_EQ(problem->field, F::RightFile);
        EXPECT_FALSE(problem->pageFirst);
    }
}

TEST(SessionFields, ReportKindAndScriptChecksShowTheirPageFirst)
{
    SessionFields fields;
    const auto none = fields.checkReportKind();
    ASSERT_TRUE(none);
    EXPECT_STREQ(none->key, "SelectReportPrompt");
    EXPECT_EQ(none->page, 1);
    EXPECT_TRUE(none->pageFirst);
    fields.setValue(F::TxtReport, 2);
    EXPECT_FALSE(fields.checkReportKind());

    ClsSessionOption option;
    EXPECT_FALSE(SessionFields::checkScript(option));
    option.setUseScript(true);
    const auto script = SessionFields::checkScript(option);
    ASSERT_TRUE(script);
    EXPECT_STREQ(script->key, "InvalidScriptFilePrompt");
    EXPECT_EQ(script->page, 2);
    EXPECT_TRUE(script->pageFirst);
    option.setScriptFileName("eq.vbs");
    EXPECT_FALSE(SessionFields::checkScript(option));
}

TEST(SessionFields, LoadAndStoreGoThroughTheSettings)
{
    SessionSettings settings;
    settings.side(true) = {"l.xlsx", "2", "B", "C"};
    settings.side(false) = {"r.xlsx", "3", "D", "E"};
    ClsSessionOption &o = *settings.option();
    o.setCompareMethod(ClsSessionOption::CompareRowByRow);
    o.setCompareAllCol(false); // row by row ticks it all the same
    o.setCompareItem(5);
    o.setSameToLeft(true);
    o.setUseScript(true);
    o.setScriptFileName("eq.vbs");
    SessionFields fields;
    fields.load(settings, o);
    EXPECT_EQ(fields.value(F::RowByRow), 1);
    EXPECT_EQ(fields.value(F::ByKey), 0);
    EXPECT_EQ(fields.value(F::CompareAllCol), 1);
    EXPECT_EQ(fields.value(F::CompareData) + 2 * fields.value(F::CompareFormula) +
                  4 * fields.value(F::CompareMemo),
              5);
    // Same as left, loaded last, makes the right side the left's whatever the file held.
    EXPECT_EQ(fields.text(F::RightFile), "r.xlsx");
    EXPECT_EQ(fields.text(F::RightStartRow), "2");
    EXPECT_EQ(fields.text(F::RightKeyCol), "B");
    EXPECT_EQ(fields.text(F::RightDataCol), "C");
    EXPECT_TRUE(fields.enabled(F::ScriptName));

    fields.setValue(F::SameToLeft, 0);
    fields.setValue(F::ByKey, 1);
    fields.setValue(F::UseScript, 2); // greyed is not "on" for scripts
    fields.setText(F::ScriptName, "../x.vbs");
    fields.swapFiles();
    fields.store(settings, 1);
    EXPECT_EQ(settings.side(true).fileName, "r.xlsx");
    EXPECT_EQ(settings.side(false).fileName, "l.xlsx");
    EXPECT_EQ(settings.side(false).keyCol, "B");
    EXPECT_EQ(o.CompareMethod(), ClsSessionOption::CompareByKey);
    EXPECT_EQ(o.TabIndex(), 1);
    EXPECT_FALSE(o.UseScript());
    EXPECT_EQ(o.ScriptFileName(), ""); // a name leaving the Script folder is no script
    EXPECT_FALSE(o.SameToLeft());
}

TEST(SessionFields, ARelativeReportFolderLiesInTheBaseFolder)
{
    SessionFields fields;
    EXPECT_EQ(fields.runReportPath("/p/"), "");
    fields.setText(F::ReportPath, " out ");
    EXPECT_EQ(fields.runReportPath("/p/"), "/p/out");
    fields.setText(F::ReportPath, "/r/");
    EXPECT_EQ(fields.runReportPath("/p/"), "/r/");
}

} // namespace
