#pragma once

#include <QString>
#include <QStringList>

// Every text the programs show a user comes from their language files, whose built-in texts are
// Chinese (Setup's built-in texts are English, and its Chinese ones come with "DefLang.ini"). A
// run of English words in a message box or on a status line of a program that speaks Chinese is
// therefore a text that went round the language files: a Chinese user would meet English. The
// fakes of the message seams (FakeMessageBox, the status lines, shellhost's boxes) check every
// text they receive, so that each test that makes a program speak checks what it says.
namespace UserTexts {

enum class Language { Chinese, English };

// The language the program under test speaks while the scope lives: Chinese unless a scope says
// otherwise. Scopes end in the reverse order of their start.
class LanguageScope
{
public:
    explicit LanguageScope(Language language);
    ~LanguageScope();
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

private:
    Language m_previous;
};

// The runs of three or more English words in a text, after leaving out paths (anything with a
// "/"), which name the user's own files; empty when there is none.
QStringList englishProse(const QString &text);

// The English prose of a text that the allowance (UserTexts.cpp) does not cover; empty when there
// is none.
QStringList unexpectedEnglish(const QString &text);

// Fails the running test when the program speaks Chinese and a text it shows (`where`: "a
// message box", "the status line"...) holds English prose that is not allowed.
void expectNoEnglish(const QString &text, const char *where);

} // namespace UserTexts
