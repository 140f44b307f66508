#include "app/SessionOptionDialogLink.h"

#include "app/frmSessionOption.h"

void SessionOptionDialogLink::show(ClsSessionOption *option, QWidget *owner,
                                   ViewServices::OptionsClosed closed)
{
    frmSessionOption *dialog = frmSessionOption::ShowModal(option, owner);
    // Through the owner, so that an owner gone meanwhile is not called.
    if (closed)
        QObject::connect(dialog, &frmSessionOption::closedWith,
                         owner ? static_cast<QObject *>(owner) : dialog,
                         [closed = std::move(closed)](bool changed) { closed(changed); });
}
