#include "engine/RowMatcher.h"

#include "core/ModCommon.h"
#include "engine/CompareProgressBar.h"
#include "engine/KeyRowIndex.h"
#include "engine/ThrottledYield.h"

#include <algorithm>
#include <memory>

RowMatcher::RowMatcher(CompareProgressBar *progressBar) : m_progressBar(progressBar) {}

void RowMatcher::MatchByKey(const Side &left, const Side &right, bool ignoreCase)
{
    m_leftEndRow = left.endRow;
    // Held only while rows are matched: the reports that follow need the memory.
    auto keyMap = std::make_unique<KeyRowIndex>(ignoreCase);
    keyMap->reserve(std::max(0, left.endRow - left.startRow + 1));
    left.loadKeys([&keyMap](const QStringList &keyRow, int row) { keyMap->add(keyRow, row); });

    ThrottledYield yield;
    QStringList keyRow;
    const int first = right.startRow;
    int i = first;
    for (; i <= right.endRow; ++i) {
        if (i > first) setProgress(i, first, right.endRow);
        if (yield.cancelled()) {
            m_cancelled = true;
            break;
        }
        right.readKeys(i, keyRow);
        if (ModCommon::IsStrArrayEmpty(keyRow)) continue;
        if (const int leftRow = keyMap->find(keyRow))
            pairFound(leftRow, i);
        else
            rightSingle(i);
    }
    m_endRowReached = i;
}

void RowMatcher::MatchRowByRow(const Side &left, const Side &right, const KeyEqual &keyEqual)
{
    m_leftEndRow = left.endRow;
    ThrottledYield yield;
    const int first = right.startRow;
    int i = first;
    int j = first;
    while (i <= right.endRow) {
        if (first < right.endRow) setProgress(i, first, right.endRow);
        if (yield.cancelled()) {
            m_cancelled = true;
            break;
        }
        const bool rightEmpty = right.isEmptyRow(i);
        if (j <= left.endRow) {
            if (!(left.isEmptyRow(j) && rightEmpty)) {
                j = left.notEmptyRowFrom(j);
                const QString rightKey = right.firstCell(i);
                if (keyEqual(left.firstCell(j), rightKey))
                    pairFound(j, i);
                else if (left.firstCell(j + 1) == rightKey)
                    --i; // row j was inserted on the left: the right row meets the next one
                else
                    rightSingle(i);
            }
        } else if (!rightEmpty) {
            rightSingle(i);
        }
        ++j;
        ++i;
    }
    m_endRowReached = i;
}

void RowMatcher::FindLeftSingleRows(const Side &left)
{
    ThrottledYield yield;
    for (int r = left.startRow; r <= left.endRow; ++r) {
        if (yield.cancelled()) {
            m_cancelled = true;
            break;
        }
        if (matchedRightRow(r) != 0) continue;
        if (left.isEmptyRow(r)) continue;
        if (m_leftSingle) m_leftSingle(r);
    }
}

void RowMatcher::pairFound(int leftRow, int rightRow)
{
    ++m_matchedCount;
    if (m_pairFound) m_pairFound(leftRow, rightRow);
    if (leftRow < 0) return;
    if (std::size_t(leftRow) >= m_matchedRows.size())
        m_matchedRows.resize(
            std::max<std::size_t>(std::size_t(leftRow) + 1, std::size_t(m_leftEndRow) + 2), 0);
    int &slot = m_matchedRows[std::size_t(leftRow)];
    if (slot == 0) slot = rightRow; // the first right row matched stays
}

void RowMatcher::rightSingle(int row)
{
    ++m_unmatchedCount;
    if (m_rightSingle) m_rightSingle(row);
}

int RowMatcher::matchedRightRow(int leftRow) const
{
    if (leftRow < 0 || std::size_t(leftRow) >= m_matchedRows.size()) return 0;
    return m_matchedRows[std::size_t(leftRow)];
}

void RowMatcher::setProgress(int row, int start, int end)
{
    if (!m_progressBar || end <= start) return;
    const int percent = int(qint64(row - start) * 100 / (end - start));
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_progressBar->setValue(percent);
}
