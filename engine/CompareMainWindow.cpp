#include "engine/CompareMainWindow.h"

#include <QDebug>

template class Seam<CompareMainWindow>;

void CompareMainWindow::ShowStatusText(const QString &text)
{
    qWarning().noquote() << text;
}
