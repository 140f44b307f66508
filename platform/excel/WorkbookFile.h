#pragma once

#include "platform/excel/WorkbookData.h"

#include <QString>

namespace excel {

class ReadControl;

// Reads a workbook file of any format the component knows, telling formats apart by content
// (a zip package is .xlsx/.xlsm, a compound file is legacy .xls) rather than by extension.
class WorkbookFile
{
public:
    // What a file holds, told by its first bytes.
    enum class Content { Missing, Folder, Special, Unreadable, Package, Compound, Other };
    static Content contentOf(const QString &path);

    // A control is told how far the read is and can stop it.
    static bool read(const QString &path, WorkbookData *out, QString *error,
                     ReadControl *control = nullptr);
};

} // namespace excel
