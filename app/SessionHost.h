#pragma once

#include <QObject>
#include <QString>

class CompareProgressBar;
class CompareViewSeam;
class QWidget;
class frmSession;

// What a session window asks of the program that holds it: the busy state of a comparison, the
// save dialog, the recent list and the project list, and what its comparison reports to. The
// holder hands itself to each session window it makes; a session window keeps it guarded, so a
// host that has gone is simply not asked.
class SessionHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Every activation of a session window.
    virtual void SubWindowActiveted(frmSession *frm) = 0;
    // The command line asked for an automatic comparison (" /A").
    virtual bool AutoRun() const = 0;
    // A comparison runs (in any window), or runs in that one.
    virtual bool IsBusy() const = 0;
    virtual bool IsRunning(const frmSession *frm) const = 0;
    // The close of a window whose comparison runs: asks whether to cancel the run.
    virtual bool QueryCloseWhileBusy(QWidget *closing) = 0;
    // Asks for a name for the window's project and saves it there; "" when not saved.
    virtual QString SaveFileOf(frmSession *frm) = 0;
    virtual void AddToRecentFile(const QString &path) = 0;
    // A session window's project closed (or was renamed away from that path).
    virtual void FileClosed(const QString &path) = 0;
    // A text of the main window's language section.
    virtual QString MainWindowText(const QString &key, const QString &defaultText) = 0;

    // What a comparison or a workbook read reports to: the busy state, the progress bar (null
    // when none), a status line, and showing the main window while it is still loading.
    virtual void InCompare(bool busy) = 0;
    virtual CompareProgressBar *ProgressBar1() = 0;
    virtual void ShowStatusText(const QString &text) = 0;
    // The status line as it stands.
    virtual QString StatusText() const = 0;
    virtual void ShowForProgress() = 0;
    // The difference view of a detail run; null when the program has none.
    virtual CompareViewSeam *DetailView() const = 0;
};
