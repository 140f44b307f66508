#pragma once

#include <QString>
#include <exception>

// Error numbers of the Basic runtime and of the script interpreter in the user's language
// (section "ErrorNumberText", key "Err<number>"): the common run-time and syntax errors. A
// number without a text here is named by its number; the error's own description then goes to
// the log only.
class ErrorNumberText
{
public:
    // "<description>" for the number, with " (line L[, column C])" in the language's form
    // when line > 0. `ownDescription` is logged when the number has no text of its own.
    static QString describe(int number, const QString &ownDescription, int line = 0,
                            int column = 0);
    // "error=<number>,<description>", as an error box shows an unexpected error; a failure the
    // platform named (a file, a module) is worded by FailureText.
    static QString numbered(const std::exception &e);
    // Whether the number has a text of its own.
    static bool isKnown(int number);
};
