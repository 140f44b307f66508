#pragma once

#include "diffview/ViewServices.h"

// The difference view's session options button opens the program's session options dialog: the
// program entry hands this to the view (ViewServices::openSessionOptions).
class SessionOptionDialogLink
{
public:
    static void show(ClsSessionOption *option, QWidget *owner, ViewServices::OptionsClosed closed);
};
