#include "engine/RowComparer.h"

#include "core/FailureText.h"
#include "core/ModCommon.h"
#include "engine/ClsSessionOption.h"
#include "engine/ClsTxtCompareResult.h"
#include "engine/ClsWrappedSheet.h"
#include "engine/ModCompare.h"
#include "engine/ModExcel.h"
#include "platform/excel/CellStore.h"
#include "platform/excel/SheetData.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookData.h"
#include "platform/excel/Worksheet.h"
#include "platform/text/BasicError.h"
#include "platform/text/BasicText.h"

#include <algorithm>
#include <cstring>

// Tells from the cell stores whether two cells certainly read as the same text, without making
// either text: the common case of a comparison is equal cells, and turning every number into
// its text would cost more than the whole matching. Two cells of one kind with the same raw
// value read alike (the text of a value is a function of the value). "No" means "not known":
// the caller then compares the texts. A row pair is taken once (setRows), then its cells are
// probed column by column.
class RowComparer::CellProbe
{
public:
    CellProbe(const ClsWrappedSheet &left, const ClsWrappedSheet &right)
        : m_leftOwner(left.worksheet()->workbook()), m_rightOwner(right.worksheet()->workbook()),
          m_leftBook(&left.worksheet()->book()), m_rightBook(&right.worksheet()->book()),
          m_leftSheet(&left.worksheet()->data()), m_rightSheet(&right.worksheet()->data()),
          m_leftEndRow(left.endRow()), m_rightEndRow(right.endRow())
    {
    }

    void setRows(int leftRow, int rightRow)
    {
        // A workbook closed while the run yielded has freed its cells.
        if (m_leftOwner->isClosed() || m_rightOwner->isClosed())
            throw BasicError(462, FailureText::reason(FailureCause(FailureCause::ObjectGone)))
                .setCause(FailureCause(FailureCause::ObjectGone));
        m_left = rowOf(*m_leftSheet, leftRow, m_leftEndRow);
        m_right = rowOf(*m_rightSheet, rightRow, m_rightEndRow);
    }

    bool identical(int leftColumn, int rightColumn) const
    {
        const excel::Cell *a = m_left.find(leftColumn);
        const excel::Cell *b = m_right.find(rightColumn);
        const bool aBlank = !a || a->kind() == excel::CellKind::Blank;
        const bool bBlank = !b || b->kind() == excel::CellKind::Blank;
        if (aBlank || bBlank) return aBlank && bBlank;
        if (a->kind() != b->kind()) return false;
        switch (a->kind()) {
        case excel::CellKind::Number: {
            const double x = a->number(), y = b->number();
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the same bits are meant
            if (std::memcmp(&x, &y, sizeof x) != 0) return false;
            const bool aDate = isDate(*m_leftBook, *a);
            return aDate == isDate(*m_rightBook, *b) &&
                   (!aDate || m_leftBook->date1904 == m_rightBook->date1904);
        }
        case excel::CellKind::String:
            return text(*m_leftBook, *a) == text(*m_rightBook, *b);
        case excel::CellKind::Boolean:
            return a->boolean() == b->boolean();
        case excel::CellKind::Error:
            return a->error() == b->error();
        case excel::CellKind::Blank:
            break;
        }
        return true;
    }

private:
    // The stored cells of one row, sorted by column.
    struct Row
    {
        const excel::CellRow *cells = nullptr;

        const excel::Cell *find(int column) const
        {
            return cells ? cells->find(std::uint32_t(column)) : nullptr;
        }
    };

    static Row rowOf(const excel::SheetData &sheet, int row, int endRow)
    {
        // A row after the end row reads as empty, as the in-memory copy reads it.
        if (row < 1 || row > endRow || std::size_t(row) > sheet.rows.size()) return Row{};
        return Row{&sheet.rows[std::size_t(row) - 1]};
    }
    static bool isDate(const excel::WorkbookData &book, const excel::Cell &cell)
    {
        return cell.style < book.styles.size() && book.styles[cell.style].isDate;
    }
    static QStringView text(const excel::WorkbookData &book, const excel::Cell &cell)
    {
        return cell.string() < book.strings.size() ? book.strings.view(cell.string())
                                                   : QStringView();
    }

    std::shared_ptr<const excel::Workbook> m_leftOwner;
    std::shared_ptr<const excel::Workbook> m_rightOwner;
    const excel::WorkbookData *m_leftBook;
    const excel::WorkbookData *m_rightBook;
    const excel::SheetData *m_leftSheet;
    const excel::SheetData *m_rightSheet;
    int m_leftEndRow;
    int m_rightEndRow;
    Row m_left;
    Row m_right;
};

RowComparer::RowComparer() = default;
RowComparer::~RowComparer() = default;

bool RowComparer::isEqual(const QString &leftText, const QString &rightText, bool ignoreCase) const
{
    if (leftText == rightText) return true;
    if (m_options->UseScript() && m_userEqual) return m_userEqual(leftText, rightText);
    return ignoreCase && BasicText::equalsText(leftText, rightText);
}

bool RowComparer::IsEqua_Key(const QString &leftText, const QString &rightText) const
{
    return isEqual(leftText, rightText, m_options->IgnoreCase_Key());
}

bool RowComparer::IsEqua_Data(const QString &leftText, const QString &rightText) const
{
    return isEqual(leftText, rightText, m_options->IgnoreCase_Text());
}

void RowComparer::bind(const ClsWrappedSheet &left, const ClsWrappedSheet &right)
{
    m_probe.reset();
    m_left = &left;
    m_right = &right;
    if (left.inMemory() && right.inMemory()) m_probe = std::make_unique<CellProbe>(left, right);
}

void RowComparer::unbind()
{
    m_probe.reset();
    m_left = nullptr;
    m_right = nullptr;
}

bool RowComparer::CompareRow(int leftRow, int rightRow, int lastPairIndex,
                             const QList<int> &leftDataCols, const QList<int> &rightDataCols,
                             ClsTxtCompareResult &recorder)
{
    const bool values = m_options->IsCompareData();
    const bool formulas = m_options->IsCompareFormula();
    const bool comments = m_options->IsComparePostil();
    const int last =
        std::min<int>(lastPairIndex, int(std::min(leftDataCols.size(), rightDataCols.size())) - 1);

    // Cells whose raw values agree are equal without a text being made; texts are made (and
    // folded, and handed to a script) only for the cells whose raw values differ. A user script
    // may give the event loop a turn (a long script, its error message), in which a workbook can
    // be closed: the rows are then taken again before each cell.
    const bool probe = values && m_probe;
    const bool scriptYields = m_options->UseScript();
    if (probe) m_probe->setRows(leftRow, rightRow);
    bool rowDiffers = false;
    for (int k = 0; k <= last; ++k) {
        if (ModCompare::IsCancelCompare()) break;
        if (probe && scriptYields && k > 0) m_probe->setRows(leftRow, rightRow);
        const int lc = leftDataCols.at(k);
        const int rc = rightDataCols.at(k);
        bool differs = false;
        // The texts of the last item that differed: equal comments compared after differing
        // values must not make the record read "note<->note".
        QString leftText, rightText;
        const auto compareItem = [&](QString left, QString right) {
            if (IsEqua_Data(left, right)) return;
            differs = true;
            leftText = std::move(left);
            rightText = std::move(right);
        };
        if (values && !(probe && m_probe->identical(lc, rc)))
            compareItem(m_left->GetCell(leftRow, lc), m_right->GetCell(rightRow, rc));
        if (formulas || comments) {
            const excel::Range leftCell = m_left->worksheet()->Cells(leftRow, lc);
            const excel::Range rightCell = m_right->worksheet()->Cells(rightRow, rc);
            if (formulas) compareItem(leftCell.Formula(), rightCell.Formula());
            if (comments)
                compareItem(ModExcel::GetCellCommentText(leftCell),
                            ModExcel::GetCellCommentText(rightCell));
        }
        if (differs) {
            rowDiffers = true;
            recorder.addDifferingColumn(leftRow, rightRow, ModCommon::GetColumnLetter(rc),
                                        leftText + QStringLiteral("<->") + rightText);
        }
    }
    return rowDiffers;
}
