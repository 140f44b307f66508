#pragma once

#include "app/RecentProjects.h"
#include "app/SessionHost.h"
#include "app/StatusProgressBar.h"
#include "core/ClsCmdParaParse.h"
#include "core/ClsLanguage.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QMdiArea;
class QProgressBar;
class frmSession;

// What the main window holds apart from its widgets: the open session windows in the order
// they were opened, with their project-list entries; which project file each is bound to; the
// busy state of a comparison; the recent-file list and the sessions to reopen; the parsed
// command line. It is the session windows' host and, through them, what their comparisons and
// workbook reads report to. The main window shows what it says through its signals and hands
// it the session area in which the session windows live.
class MainSessions : public SessionHost
{
    Q_OBJECT

public:
    // The view shows the pairs of a detail run; null when the program has none.
    explicit MainSessions(CompareViewSeam *view = nullptr, QObject *parent = nullptr);
    ~MainSessions() override;

    // Where the session windows live (and where the save dialog is owned); the bar that the
    // comparison moves.
    void setSessionArea(QMdiArea *area);
    void setProgressBar(QProgressBar *bar);

    // SessionHost.
    void SubWindowActiveted(frmSession *frm) override;
    bool AutoRun() const override { return m_CmdPara.AutoRun(); }
    bool IsBusy() const override { return m_Busy; }
    // True while the comparison that runs belongs to that window (to any window when the run
    // began without an active one).
    bool IsRunning(const frmSession *frm) const override;
    // Asks whether to cancel the run; on Yes the run is cancelled and the window is closed once
    // the run has unwound. Returns whether the run is being cancelled.
    bool QueryCloseWhileBusy(QWidget *closing) override;
    QString SaveFileOf(frmSession *frm) override;
    void AddToRecentFile(const QString &path) override;
    void FileClosed(const QString &path) override;
    QString MainWindowText(const QString &key, const QString &defaultText) override
    {
        return text(key, defaultText);
    }
    // Busy while a comparison runs: Cancel is offered, and the commands that start, open,
    // close or change sessions are refused.
    void InCompare(bool busy) override;
    CompareProgressBar *ProgressBar1() override { return &m_ProgressBar; }
    void ShowStatusText(const QString &text) override;
    QString StatusText() const override { return m_StatusText; }
    void ShowForProgress() override;
    CompareViewSeam *DetailView() const override { return m_View; }
    // Another view for the detail runs from now on, also of the windows open already.
    void setDetailView(CompareViewSeam *view) { m_View = view; }

    // The command line of the start: a project, a pair of workbooks, or nothing (the sessions
    // of the last run come back).
    void ApplyCommandLine(const QString &cmd);
    // The main window has unloaded: nothing opens any more.
    void Unloaded() { m_Unloaded = true; }
    // The user's Cancel: asks first; on Yes the run's cancel flag is set.
    void CancelCompare();
    // Re-reads the language file and re-captions every session window.
    void OnLanguageChanged();
    QString text(const QString &key, const QString &defaultText);

    // Session windows.
    // Activates the session window of that name, or opens a new one ("" opens an untitled one,
    // "New Project n").
    void OpenSessionWindow(const QString &name);
    void ActivateSessionWindow(const QString &path);
    // Brings the window to the top of the session area.
    void ActivateWindow(frmSession *frm);
    // Closes the window of that name as its close box would; false when it refused.
    bool CloseSessionWindow(const QString &path);
    bool CloseWindow(frmSession *frm);
    // Closes every window, from the active one on, until one refuses.
    void CloseAll();
    // Closes every window for the program's end; the names to reopen, as they are after their
    // close questions, in opening order. `refused` says whether a window stayed open.
    QStringList CloseForExit(bool &refused);
    // The open session windows in the order they were opened, the active one, the first of a
    // name (names compare exactly).
    QList<frmSession *> SessionWindows() const;
    frmSession *ActiveSessionWindow() const;
    frmSession *SessionWindowNamed(const QString &name) const;

    // The project list: one entry per session window, key = its project-file name. An entry is
    // bound to its window, so that it follows a rename.
    struct ProjectEntry
    {
        QString key;
        int windowId = 0;
    };
    QList<ProjectEntry> ProjectEntries() const { return m_Entries; }
    int CurrentEntry() const { return m_CurrentEntry; }
    void ActivateEntry(int index);
    // Appends an entry bound to the window when one is given; an existing file also goes to
    // the recent list.
    void AddProjectListItem(const QString &path, frmSession *window = nullptr);
    void RemoveProjectListItem(const QString &path);

    // Recent files (at most ten, the newest first, matched without regard to case) and the
    // sessions reopened at a start without arguments.
    // Reads [RecentFile] of the settings file; the menu follows (recentMenuChanged).
    void RefreshRecentFileMenu();
    void SaveRecentFileList();
    // The list as it stands (the menu shows it as of its last rebuild).
    QStringList RecentFiles() const { return m_Recent.files(); }
    // Opens a recent file, or says that it has gone.
    void OpenRecentFile(const QString &path);
    // Opens the project (by its full path) and puts it at the front of the recent list.
    void OpenProjectFile(const QString &path);
    void SaveOpenSessionList(const QStringList &names);
    void ReopenLastSessions();

    // Project files.
    // Asks for a file name for the active session's project and saves it there; the path
    // saved, or "" (cancelled, failed, no window).
    QString SaveFile();
    // Open: a project chosen in the open dialog.
    void OpenProjectWithDialog();
    // Save and Save As of the active session's project.
    void SaveActiveProject();
    void SaveActiveProjectAs();
    // Saves the window's project under the path; says so when that failed.
    bool SaveSessionToFile(frmSession *frm, const QString &path);
    // A full path, without "." and ".." steps (relative to the working folder).
    static QString ProjectPath(const QString &path);
    // True when the two paths name one project file: the same path, one file on disk, or
    // (while one is not on disk) the same path in another letter case.
    static bool SameProjectFile(const QString &a, const QString &b);
    // The open session window (other than `except`) bound to that project file; null when none.
    frmSession *SessionWindowHolding(const QString &path, const frmSession *except = nullptr) const;

signals:
    // The commands' states follow: the busy state or the number of windows changed.
    void commandStatesChanged();
    // The Cancel button shows or goes.
    void cancelOffered(bool shown);
    void statusTextChanged(const QString &text);
    // The project list's entries or its current entry changed.
    void projectListChanged();
    // The recent list was read anew: the menu shows it.
    void recentMenuChanged();
    // A long task wants the main window seen.
    void progressWanted();

private:
    bool refuseOpening(const QString &name);
    // What Cancel asks, and on Yes sets the cancel flag: about a workbook read, or about a
    // comparison.
    bool confirmCancel();
    void sessionWindowGone();
    int entryOf(const QString &key) const;
    int entryOfWindow(const frmSession *frm) const;
    void dropEntry(int index);

    CompareViewSeam *m_View;
    QPointer<QMdiArea> m_Area;
    ClsLanguage m_Language;
    // The parsed command line, kept for the life of the process.
    ClsCmdParaParse m_CmdPara;
    RecentProjects m_Recent;
    int m_NewProjectCount = 0;
    // Keyed by window identity: a window renamed by a save stays the same entry.
    QList<QPointer<frmSession>> m_SessionWindows;
    QList<ProjectEntry> m_Entries;
    int m_CurrentEntry = -1;
    StatusProgressBar m_ProgressBar{nullptr};
    QString m_StatusText;
    bool m_Unloaded = false;
    bool m_Busy = false;
    int m_BusyDepth = 0;
    QPointer<frmSession> m_RunningSession;
    QList<QPointer<QWidget>> m_CloseWhenIdle;
};
