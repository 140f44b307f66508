#pragma once

#include "platform/text/BasicError.h"

#include <QString>

namespace excel {

// The errors the spreadsheet model raises: 1004 for a refused operation (the application's
// own error number for it), with a message saying what and why.
class ModelErrors
{
public:
    static constexpr int ApplicationError = 1004;
    static constexpr int ObjectGone = 462; // the object's workbook or application is gone

    [[noreturn]] static void refuse(const QString &message,
                                    const FailureCause &cause = FailureCause())
    {
        throw BasicError(ApplicationError, message).setCause(cause);
    }
    [[noreturn]] static void gone(const QString &what)
    {
        const QString message = QStringLiteral("%1 is no longer available.").arg(what);
        throw BasicError(ObjectGone, message)
            .setCause(FailureCause(FailureCause::ObjectGone, QString(), message));
    }
    [[noreturn]] static void noSuchItem(const QString &what)
    {
        throw BasicError(BasicError::SubscriptOutOfRange, what);
    }
};

} // namespace excel
