#include "tests/support/UserTexts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace UserTexts {

namespace {

Language s_language = Language::Chinese;

// ALLOWANCE: English that still reaches users, each entry a pattern of the whole text whose
// matches may hold English. Remove an entry as soon as its text comes from a language file;
// never add one without its origin beside it.
const char *const Allowance[] = {
    // --- Not translated yet. ---
    // Reasons of the spreadsheet component, the file system and the module loader, appended
    // after a message in the user's language ("详细信息：", a failed save or copy, a failed
    // link): they are written in English where they arise.
    "详细信息：[^\\n]*",
    "Cannot save [^\\n]*",
    "[^\\n]*the file is read-only[^\\n]*",
    "[^\\n]*(No such file or directory|is no regular file|No space left on device|File too "
    "large|a folder has that name)[^\\n]*",
    "The compared workbook is no longer available[^\\n]*",
    "[^\\n]*(cannot open shared object file|GetProcAddress \\w+ failed|no pairing library)"
    "[^\\n]*",
    // The script interpreter's error descriptions (VBScript's own wording, as a script's author
    // finds it in the language's reference) and its refusals of a script file.
    "err(or)?=\\d+,[^\\n]*",
    // Texts the program has always shown in English: the report's log file that cannot be
    // made (engine/ClsComparePair, being reworked with the report writing), why a value of a
    // project file cannot be used (app/frmSession: "<file> [section] key=value: why") and
    // Setup's failed install action.
    "Can't Create log file[^\\n]*",
    "[^\\n]*\\.vrk \\[[^\\]\\n]+\\] [^\\n]*",
    "[^\\n]*is not a valid integer value[^\\n]*",
};

const std::vector<QRegularExpression> &allowance()
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> out;
        for (const char *pattern : Allowance)
            out.emplace_back(QString::fromUtf8(pattern));
        return out;
    }();
    return patterns;
}

} // namespace

LanguageScope::LanguageScope(Language language) : m_previous(s_language)
{
    s_language = language;
}

LanguageScope::~LanguageScope()
{
    s_language = m_previous;
}

QStringList englishProse(const QString &text)
{
    static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
    // A word: ASCII letters, an apostrophe inside ("can't"); words apart by blanks and the
    // punctuation of a sentence.
    static const QRegularExpression prose(
        QStringLiteral("[A-Za-z]+(?:'[A-Za-z]+)?(?:[,;:]?[ ]+[A-Za-z]+(?:'[A-Za-z]+)?){2,}"));
    QString rest = text;
    rest.replace(path, QStringLiteral(" | "));
    QStringList found;
    auto it = prose.globalMatch(rest);
    while (it.hasNext())
        found.append(it.next().captured());
    return found;
}

QStringList unexpectedEnglish(const QString &text)
{
    // What the allowance covers is taken out first; the rest must hold no English.
    QString rest = text;
    for (const QRegularExpression &allowed : allowance())
        rest.replace(allowed, QStringLiteral(" | "));
    return englishProse(rest);
}

void expectNoEnglish(const QString &text, const char *where)
{
    if (s_language != Language::Chinese) return;
    const QStringList english = unexpectedEnglish(text);
    if (!english.isEmpty())
        ADD_FAILURE() << where << " shows English to a Chinese user (\""
                      << english.join(QStringLiteral("\", \"")).toStdString()
                      << "\"); its text belongs in the language file:\n"
                      << text.toStdString();
}

} // namespace UserTexts
