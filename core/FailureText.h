#pragma once

#include "platform/text/FailureCause.h"

#include <QString>
#include <exception>

// Words a failure of a file, folder or module for the user, in the current language (section
// "FailureText"): the system's error numbers and the kinds of failure the platform reports
// become texts of the language file. What cannot be translated (a library's own wording) is
// kept only as a detail in the log.
class FailureText
{
public:
    // The reason for the cause. A cause the platform could not name is looked for on the disk
    // at `path` (a folder at the name, a read-only file, a missing folder); failing that, a
    // general reason. The cause's detail is logged.
    static QString reason(const FailureCause &cause, const QString &path = QString());
    // The same for an error caught from the platform: a Basic error's cause, else the path's.
    static QString reasonOf(const std::exception &e, const QString &path = QString());
    // The system's error number (errno) as a reason.
    static QString systemReason(int error);
    // The built-in text of a cause's name (FailureCause::name(), the key), for checking that
    // every name has one; "" for a name without.
    static QString builtIn(const QString &name);
    // The message, the path on a line of its own, then the reason.
    static QString message(const QString &message, const QString &path, const QString &reason);

private:
    static QString text(const char *key, const char *defaultText);
    static QString fromDisk(const QString &path);
};
