#pragma once

#include "SetupSrc/Include/CorvaleGlobal.h"

#include <QList>
#include <QString>

class IniFile;

// The installer's own texts for the user: every message, problem and reason it shows comes from
// the language file "DefLang.ini", each key with a Chinese built-in text for a file that lacks
// it. The install log keeps its English lines; these are what the windows show.
namespace SetupTexts {

struct Entry
{
    const char *section;
    const char *key;
    const char *builtIn; // "%1", "%2": a path, a reason, a line
};

// Every key the installer reads for its messages, with its built-in text.
const QList<Entry> &All();

// The text of `key` (one of All()) in the language file, or its built-in text. Without a
// language file every text is the built-in one.
QString Text(const IniFile *language, const char *key);

// Why a file operation failed, as the user reads it: the common system errors in the language
// file's words; any other keeps the system's own wording as a detail.
QString Reason(const IniFile *language, int error);

// What went wrong with a file or folder, in one line: what was done, to which path, and why.
QString Describe(const IniFile *language, const CorvaleGlobal::IoFailure &failure);

} // namespace SetupTexts
