// Row matching over sheets held as lists of texts: no workbook, no file.
#include "engine/RowMatcher.h"
#include "core/ClsMap.h"
#include "engine/CompareProgressBar.h"
#include "engine/ModCompare.h"
#include "platform/text/BasicText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A sheet as rows of cells joined by "|" (row 1 first); "" is an empty row.
struct Table
{
    QStringList rows;

    QString cell(int row, int column) const
    {
        if (row < 1 || row > rows.size()) return QString();
        const QStringList cells = rows.at(row - 1).split(QLatin1Char('|'));
        return column <= cells.size() ? cells.at(column - 1) : QString();
    }
    bool isEmpty(int row) const
    {
        for (int c = 1; c <= 3; ++c)
            if (!cell(row, c).isEmpty()) return false;
        return true;
    }
};

// Key column A on both sides; emptiness over A to C.
RowMatcher::Side sideOf(const Table &table, int startRow)
{
    RowMatcher::Side side;
    side.startRow = startRow;
    side.endRow = int(table.rows.size());
    const ModCompare::BlockCellText cells = [&table](int row, int column) {
        return table.cell(row, column);
    };
    side.loadKeys = [cells, side](const ModCompare::AddKeyRow &add) {
        ClsMap keyColumns;
        keyColumns.Add(QStringLiteral("1"), QString());
        int first = side.startRow;
        ModCompare::LoadKeyRowsFromArray(cells, first, side.endRow, keyColumns, add, false);
    };
    side.readKeys = [cells](int row, QStringList &keyRow) {
        ModCompare::ReadArrayRowCells(cells, row, {1}, keyRow, false);
    };
    side.isEmptyRow = [&table](int row) { return table.isEmpty(row); };
    side.firstCell = [&table](int row) { return table.cell(row, 1); };
    side.notEmptyRowFrom = [&table](int row) {
        while (row <= table.rows.size() && table.isEmpty(row))
            ++row;
        return row;
    };
    return side;
}

struct Case
{
    const char *name;
    bool byKey;
    QStringList left;
    QStringList right;
    QString expected; // "pairs l-r ...; right-only ...; left-only ...; matched/unmatched; end"
    int leftStart = 1;
    int rightStart = 1;
    bool ignoreCase = false;
};

QString run(const Case &c)
{
    const Table left{c.left}, right{c.right};
    RowMatcher matcher;
    QStringList pairs, rightOnly, leftOnly;
    matcher.setPairFound([&](int l, int r) { pairs << QStringLiteral("%1-%2").arg(l).arg(r); });
    matcher.setRightSingle([&](int r) { rightOnly << QString::number(r); });
    matcher.setLeftSingle([&](int l) { leftOnly << QString::number(l); });
    const RowMatcher::Side leftSide = sideOf(left, c.leftStart);
    const RowMatcher::Side rightSide = sideOf(right, c.rightStart);
    if (c.byKey) {
        matcher.MatchByKey(leftSide, rightSide, c.ignoreCase);
    } else {
        matcher.MatchRowByRow(leftSide, rightSide, [&c](const QString &a, const QString &b) {
            return a == b || (c.ignoreCase && BasicText::equalsText(a, b));
        });
    }
    matcher.FindLeftSingleRows(leftSide);
    return QStringLiteral("%1; %2; %3; %4/%5; %6")
        .arg(pairs.join(QLatin1Char(' ')), rightOnly.join(QLatin1Char(' ')),
             leftOnly.join(QLatin1Char(' ')))
        .arg(matcher.matchedCount())
        .arg(matcher.unmatchedCount())
        .arg(matcher.endRowReached());
}

class Progress : public CompareProgressBar
{
public:
    void setVisible(bool) override {}
    void setValue(int percent) override { values.push_back(percent); }
    std::vector<int> values;
};

} // namespace

TEST(RowMatcher, MatchesRowsAsEachMethodSays)
{
    const std::vector<Case> cases = {
        {"key: case matters unless ignored",
         true,
         {"a|1", "b|2"},
         {"A|1", "b|2"},
         "2-2; 1; 1; 1/1; 3"},
        {"key: case ignored",
         true,
         {"a|1", "b|2"},
         {"A|1", "b|2"},
         "1-1 2-2; ; ; 2/0; 3",
         1,
         1,
         true},
        {"key: a blank right key is passed over, neither counted nor reported",
         true,
         {"k1|1", "k2|2"},
         {"k1|1", "|5", "k2|2"},
         "1-1 2-3; ; ; 2/0; 4"},
        {"key: two right rows of one key both meet its first left row",
         true,
         {"k1|1", "k2|2", "k1|3"},
         {"k1|9", "k1|8", "k2|2"},
         "1-1 1-2 2-3; ; 3; 3/0; 4"},
        {"key: order does not matter, and one-side rows are found",
         true,
         {"k1", "k2", "k3"},
         {"k3", "k9", "k1"},
         "3-1 1-3; 2; 2; 2/1; 4"},
        {"key: rows above the start rows are not matched",
         true,
         {"head", "k1", "k2"},
         {"head", "x", "k2", "k1"},
         "3-3 2-4; ; ; 2/0; 5",
         2,
         3},
        {"rows: a row inserted on the left waits for the next left key",
         false,
         {"x|1", "y|2", "z|3"},
         {"x|1", "z|3"},
         "1-1 3-2; ; 2; 2/0; 3"},
        {"rows: a key that is not next on the left makes the right row right-only",
         false,
         {"x|1", "y|2", "z|3"},
         {"x|1", "q|3", "z|3"},
         "1-1 3-3; 2; 2; 2/1; 4"},
        {"rows: empty rows facing each other are passed over",
         false,
         {"x|1", "", "y|2"},
         {"x|1", "", "y|2"},
         "1-1 3-3; ; ; 2/0; 4"},
        {"rows: an empty left row is skipped to the next filled one",
         false,
         {"x|1", "", "y|2"},
         {"x|1", "y|2"},
         "1-1 3-2; ; ; 2/0; 3"},
        {"rows: after the left rows, filled right rows are right-only, empty ones not",
         false,
         {"x|1"},
         {"x|1", "", "y|2"},
         "1-1; 3; ; 1/1; 4"},
        {"rows: both walks start at the right side's start row",
         false,
         {"h", "x", "y"},
         {"h", "h2", "y"},
         "3-3; ; 1 2; 1/0; 4",
         1,
         3},
        {"rows: keys compare as the rule says",
         false,
         {"a|1"},
         {"A|1"},
         "1-1; ; ; 1/0; 2",
         1,
         1,
         true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c).toStdString(), c.expected.toStdString()) << c.name;
}

TEST(RowMatcher, CancelStopsTheWalkWhereItIsAndKeepsWhatWasFound)
{
    for (bool byKey : {true, false}) {
        const Table left{{"k1", "k2", "k3", "k4"}}, right{{"k1", "k2", "k3", "k4"}};
        RowMatcher matcher;
        QStringList pairs;
        matcher.setPairFound([&](int l, int r) {
            pairs << QStringLiteral("%1-%2").arg(l).arg(r);
            if (r == 2) ModCompare::SetCancelCompare(true);
        });
        if (byKey)
            matcher.MatchByKey(sideOf(left, 1), sideOf(right, 1), false);
        else
            matcher.MatchRowByRow(sideOf(left, 1), sideOf(right, 1),
                                  [](const QString &a, const QString &b) { return a == b; });
        ModCompare::SetCancelCompare(false);
        EXPECT_TRUE(matcher.cancelled()) << byKey;
        EXPECT_EQ(pairs, QStringList({"1-1", "2-2"})) << byKey;
        EXPECT_EQ(matcher.endRowReached(), 3) << byKey;
        EXPECT_EQ(matcher.matchedRightRow(2), 2) << byKey;
        EXPECT_EQ(matcher.matchedRightRow(3), 0) << byKey;
    }
}

TEST(RowMatcher, ProgressRunsFromTheStartRowToTheEndRowOncePerPercent)
{
    QStringList rows;
    for (int r = 1; r <= 401; ++r)
        rows << QStringLiteral("k%1").arg(r);
    const Table table{rows};
    Progress byKey, byRow;
    RowMatcher(&byKey).MatchByKey(sideOf(table, 1), sideOf(table, 1), false);
    RowMatcher(&byRow).MatchRowByRow(sideOf(table, 1), sideOf(table, 1),
                                     [](const QString &a, const QString &b) { return a == b; });
    // The key method reports from its second row on, row by row from the first.
    ASSERT_FALSE(byKey.values.empty());
    EXPECT_EQ(byKey.values.front(), 0);
    EXPECT_EQ(byKey.values.back(), 100);
    EXPECT_EQ(byKey.values.size(), 101u);
    EXPECT_EQ(byRow.values, byKey.values);
}
