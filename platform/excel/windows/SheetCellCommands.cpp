#include "platform/excel/windows/SheetCellCommands.h"

#include "platform/excel/CellStore.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/windows/SheetPainter.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>

namespace excel {

namespace {

constexpr std::int64_t kMaxCopiedCells = 1000000;

} // namespace

bool SheetCellCommands::usedPart(const Worksheet &sheet, const CellRect &sel, CellRect *part)
{
    CellRect used{1, 1, 1, 1};
    if (!CellStore::usedArea(sheet.data(), &used)) return false;
    *part = CellRect{sel.firstRow, sel.firstColumn, std::min(sel.lastRow, used.lastRow),
                     std::min(sel.lastColumn, used.lastColumn)};
    return true;
}

QString SheetCellCommands::copy(const Worksheet &sheet, const CellRect &selection)
{
    CellRect r{0, 0, 0, 0};
    if (!usedPart(sheet, selection, &r)) return QString();
    if (r.lastRow < r.firstRow || r.lastColumn < r.firstColumn) {
        QApplication::clipboard()->setText(QString());
        return QString();
    }
    const std::int64_t cells =
        std::int64_t(r.lastRow - r.firstRow + 1) * (r.lastColumn - r.firstColumn + 1);
    if (cells > kMaxCopiedCells)
        return QStringLiteral("选定区域有 %1 个单元格，超过了可以复制的 %2 个。")
            .arg(cells)
            .arg(kMaxCopiedCells);
    const SheetData &data = sheet.data();
    const WorkbookData &book = sheet.book();
    QString out;
    for (int row = r.firstRow; row <= r.lastRow; ++row) {
        for (int column = r.firstColumn; column <= r.lastColumn; ++column) {
            if (column > r.firstColumn) out += QLatin1Char('\t');
            if (const Cell *cell = CellStore::find(data, row, column))
                if (cell->kind() != CellKind::Blank)
                    out += SheetPainter::displayText(book, data, row, *cell);
        }
        out += QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(out);
    return QString();
}

void SheetCellCommands::clear(const std::shared_ptr<Worksheet> &sheet, const CellRect &selection)
{
    CellRect r{0, 0, 0, 0};
    if (!usedPart(*sheet, selection, &r)) return;
    if (r.lastRow < r.firstRow || r.lastColumn < r.firstColumn) return;
    Range(sheet, r).ClearContents();
}

} // namespace excel
