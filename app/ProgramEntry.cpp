#include "app/ProgramEntry.h"

#include "app/ModMain.h"
#include "app/SessionOptionDialogLink.h"
#include "app/frmMain.h"
#include "diffview/LeftRightViewSeam.h"

namespace ModMain {

frmMain *Main(const QString &programFolder, const QString &commandLine, CompareViewSeam *view)
{
    ReadSettings(programFolder, commandLine);
    auto *window = new frmMain(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->MDIForm_Load();
    window->show();
    return window;
}

CompareViewSeam *InstallDifferenceView()
{
    // The scroll linkage is the pairing library's (the services' default).
    static LeftRightViewSeam view(ViewServices{&SessionOptionDialogLink::show, {}});
    return &view;
}

} // namespace ModMain
