#pragma once

#include <QString>
#include <memory>

class ClsCompareCore;
class ClsComparePair;
class CompareProgressBar;

// What a comparison core reports to, handed to the core when it is made: the busy state of the
// program (while busy, Cancel is offered and no second run starts), the progress bar, a status
// line for news that must not wait for an answer, and the difference view that shows a pair in
// a detail run. A core made without one runs without any of them; its status lines go to the
// log output.
class CompareHost
{
public:
    virtual ~CompareHost() = default;

    virtual void InCompare(bool busy) = 0;
    // Null when there is none; asked once, when the core is made.
    virtual CompareProgressBar *ProgressBar1() = 0;
    virtual void ShowStatusText(const QString &text) = 0;
    // The status line as it stands (empty where there is none).
    virtual QString StatusText() const { return {}; }
    // A long task shows its progress: a main window not shown yet (a workbook read while it
    // loads the sessions it starts with) shows itself, so that the progress and Cancel are seen.
    virtual void ShowForProgress() {}
    // What a long workbook read shows its busy state, progress and status line on; none (the
    // default): the read is waited for quietly, as a program without a main window does.
    virtual CompareHost *ReadHost() { return nullptr; }
    // Shows the pair side by side, modally: returns when the view has closed. Without a view
    // the pair is compared and nothing is shown.
    virtual void ShowPairDetail(ClsCompareCore &core, std::shared_ptr<ClsComparePair> pair) = 0;
};
