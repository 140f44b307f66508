#pragma once

#include "platform/excel/SheetData.h"

#include <QString>
#include <memory>

namespace excel {

class Worksheet;

// What the sheet window does to the selected cells at a key: Ctrl+C copies their texts, Delete
// clears them. Both reach only the part of the selection inside the sheet's used area, so a
// selected column or the whole sheet costs the cells that hold something.
class SheetCellCommands
{
public:
    // Puts the selected cells' texts (as shown, tab-separated, a line per row) on the clipboard.
    // Gives why not when the selection holds more than a million cells, else an empty text.
    static QString copy(const Worksheet &sheet, const CellRect &selection);
    // Clears the selected cells' contents; raises a BasicError when the sheet refuses.
    static void clear(const std::shared_ptr<Worksheet> &sheet, const CellRect &selection);

private:
    // The selection cut to the used area; false when there is no used area.
    static bool usedPart(const Worksheet &sheet, const CellRect &selection, CellRect *part);
};

} // namespace excel
