#pragma once

#include "engine/ModCompare.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CompareProgressBar;

// Decides which left row belongs to which right row: by key columns (the left keys filed in a
// hashed map, every right row looked up in it) or row by row (both sides walked in step, with
// one row of look-ahead for a row inserted on the left); then finds the left rows that found no
// partner. It reads the sheets only through the functions of its two Sides, so it needs no
// workbook; it moves the progress bar and stops at the cancel flag.
class RowMatcher
{
public:
    // One side of a walk, as the matching reads it.
    struct Side
    {
        int startRow = 1;
        int endRow = 0;
        // By key, left side: files every key row (its key texts and its row number).
        std::function<void(const ModCompare::AddKeyRow &add)> loadKeys;
        // By key, right side: the row's key texts, one per key column.
        std::function<void(int row, QStringList &keyRow)> readKeys;
        // Row by row and the left-only search: the row holds nothing in the side's columns.
        std::function<bool(int row)> isEmptyRow;
        // Row by row: the text of the row's first column, the key of that method.
        std::function<QString(int row)> firstCell;
        // Row by row, left side: the first row from this one on that is not empty.
        std::function<int(int row)> notEmptyRowFrom;
    };
    using KeyEqual = std::function<bool(const QString &leftText, const QString &rightText)>;
    using PairFound = std::function<void(int leftRow, int rightRow)>;
    using RowFound = std::function<void(int row)>;

    explicit RowMatcher(CompareProgressBar *progressBar = nullptr);

    // A matched row pair (compared there); a right row with no partner; a left one.
    void setPairFound(PairFound found) { m_pairFound = std::move(found); }
    void setRightSingle(RowFound found) { m_rightSingle = std::move(found); }
    void setLeftSingle(RowFound found) { m_leftSingle = std::move(found); }

    // Right rows whose key cells are all empty are passed over; several right rows of one key
    // all meet the first left row of that key.
    void MatchByKey(const Side &left, const Side &right, bool ignoreCase);
    // Both walks start at the right side's start row.
    void MatchRowByRow(const Side &left, const Side &right, const KeyEqual &keyEqual);
    // Every left row from its start row that was not matched and is not empty.
    void FindLeftSingleRows(const Side &left);

    int matchedCount() const { return m_matchedCount; }
    int unmatchedCount() const { return m_unmatchedCount; }
    // The right row at which the walk ended: one past the end row, or the row of a cancel.
    int endRowReached() const { return m_endRowReached; }
    bool cancelled() const { return m_cancelled; }
    // The first right row matched to the left row; 0 for none.
    int matchedRightRow(int leftRow) const;

private:
    void pairFound(int leftRow, int rightRow);
    void rightSingle(int row);
    void setProgress(int row, int start, int end);

    CompareProgressBar *m_progressBar;
    PairFound m_pairFound;
    RowFound m_rightSingle;
    RowFound m_leftSingle;
    int m_matchedCount = 0;
    int m_unmatchedCount = 0;
    int m_endRowReached = 0;
    bool m_cancelled = false;
    int m_lastPercent = -1;
    int m_leftEndRow = 0;
    // Left row -> first right row matched to it (index = left row; 0 = not matched).
    std::vector<int> m_matchedRows;
};
