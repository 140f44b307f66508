#pragma once

#include <QString>

namespace excel {

// Something a reader could open but wants the user told about. The component knows no language:
// it says what happened and to what, and the caller words it in the user's language.
struct ReadWarning
{
    enum class Kind {
        // A sheet of another kind (chart sheet, dialog sheet, macro sheet, module): not read.
        NotAWorksheet,
        // A worksheet with cells beyond the comparison grid (row 65,536, column IV).
        BeyondGrid,
        // A saved file that could not be read back; the next save writes every sheet again.
        NotReadBack,
    };

    Kind kind;
    // The sheet (NotAWorksheet, BeyondGrid) or the file (NotReadBack) it is about.
    QString subject;
    // NotAWorksheet: the sheet's kind ("chartsheet", "dialogsheet", "macrosheet", "module", or
    // the package's own word for another); BeyondGrid: the farthest cell ("KN70000");
    // NotReadBack: why, in the reader's words.
    QString detail;

    bool operator==(const ReadWarning &) const = default;
};

} // namespace excel
