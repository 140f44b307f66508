#include "app/SessionCompareHost.h"

#include "engine/CompareMainWindow.h"
#include "engine/CompareViewSeam.h"

#include <QDebug>

void SessionCompareHost::InCompare(bool busy)
{
    if (CompareMainWindow *window = CompareMainWindow::installed()) window->InCompare(busy);
}

CompareProgressBar *SessionCompareHost::ProgressBar1()
{
    CompareMainWindow *window = CompareMainWindow::installed();
    return window ? window->ProgressBar1() : nullptr;
}

void SessionCompareHost::ShowStatusText(const QString &text)
{
    if (CompareMainWindow *window = CompareMainWindow::installed())
        window->ShowStatusText(text);
    else
        qWarning().noquote() << text;
}

QString SessionCompareHost::StatusText() const
{
    CompareMainWindow *window = CompareMainWindow::installed();
    return window ? window->StatusText() : QString();
}

void SessionCompareHost::ShowForProgress()
{
    if (CompareMainWindow *window = CompareMainWindow::installed()) window->ShowForProgress();
}

void SessionCompareHost::ShowPairDetail(ClsCompareCore &core, std::shared_ptr<ClsComparePair> pair)
{
    if (CompareViewSeam *view = CompareViewSeam::installed())
        view->ShowPairDetail(core, std::move(pair));
}
