#pragma once

#include "platform/Seam.h"

#include <QString>

class CompareProgressBar;

// The main window's part of what a comparison reports to (CompareHost): its busy state (while
// busy it shows its Cancel button and refuses to start a second run), its progress bar and its
// status bar. The main window installs itself for the session windows, which hand it to their
// comparison cores; the engine never looks it up.
class CompareMainWindow : public Seam<CompareMainWindow>
{
public:
    virtual ~CompareMainWindow() = default;
    virtual void InCompare(bool busy) = 0;
    // The main window's progress bar; null when it has none.
    virtual CompareProgressBar *ProgressBar1() = 0;
    // A line for the user that must not wait for an answer (an unattended run goes on): the
    // main window shows it in its status bar; by default it goes to the log output.
    virtual void ShowStatusText(const QString &text);
    // What the status bar shows now; empty when there is none.
    virtual QString StatusText() const { return {}; }
    // A long task shows its progress: a main window not shown yet (a workbook read while it
    // loads the sessions it starts with) shows itself, so that the progress and Cancel are seen.
    virtual void ShowForProgress() {}
};

extern template class Seam<CompareMainWindow>;
