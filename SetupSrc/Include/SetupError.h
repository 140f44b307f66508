#pragma once

#include <QString>
#include <stdexcept>

// An error that ends the install actions: a registry key that cannot be created, a value that
// cannot be written, a number that is none. The wizard shows its text in an error box.
class SetupError : public std::runtime_error
{
public:
    // `message` for the install log; `shown`, in the language file's words, for the user.
    explicit SetupError(const QString &message, const QString &shown = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_shown(shown)
    {
    }
    QString message() const { return m_message; }
    QString shown() const { return m_shown.isEmpty() ? m_message : m_shown; }

private:
    QString m_message;
    QString m_shown;
};
