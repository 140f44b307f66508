#include "tests/support/UserTexts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace UserTexts {

namespace {

Language s_language = Language::Chinese;

// ALLOWANCE: English that still reaches users, each entry a pattern of the whole text whose
// matches may hold English. Empty: every text a user sees comes from a language file, and a
// failure's technical wording goes to the log. Never add an entry without its origin beside it.
const char *const Allowance[] = {
    nullptr, // none
};

const std::vector<QRegularExpression> &allowance()
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> out;
        for (const char *pattern : Allowance)
            if (pattern) out.emplace_back(QString::fromUtf8(pattern));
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
