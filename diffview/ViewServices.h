#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class ClsSessionOption;
class HookManager;
class QWidget;

// What the difference view is handed when it is made, instead of looking anything up: the
// program entry fills it in (app/ProgramEntry), tests put their fakes in.
struct ViewServices
{
    using OptionsClosed = std::function<void(bool changed)>;
    // Opens the session options dialog, which lives above the view (app/): it edits the options
    // in place and returns at once; `closed` runs after it has closed, never once `owner` is
    // gone. None: the view's session options button does nothing.
    std::function<void(ClsSessionOption *option, QWidget *owner, OptionsClosed closed)>
        openSessionOptions;
    // Makes the scroll linkage's manager; raises (a BasicError) when none can be made. None:
    // the pairing library's manager.
    std::function<std::unique_ptr<HookManager>()> createHookManager;
};
