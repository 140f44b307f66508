#include "app/MainSessions.h"

#include "app/ModMain.h"
#include "app/ProjectFileCheck.h"
#include "app/frmSession.h"
#include "core/ClsIni.h"
#include "core/ModCommon.h"
#include "core/ModFile.h"
#include "engine/ModCompare.h"
#include "engine/WorkbookReadWait.h"
#include "platform/win/dialogs/MessageBox.h"
#include "ui/ModDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTimer>
#include <filesystem>

namespace {

const QString kSection = QStringLiteral("frmMain");
const QString kTitle = QStringLiteral("Quorva");

QString sectionKey(const char *key)
{
    return QString::fromLatin1(key);
}

} // namespace

MainSessions::MainSessions(CompareViewSeam *view, QObject *parent)
    : SessionHost(parent), m_View(view)
{
    // A Cancel from anywhere (a failing user script too) takes the button away.
    QPointer<MainSessions> self(this);
    ModCompare::SetCancelListener([self] {
        if (self) emit self->cancelOffered(false);
    });
}

MainSessions::~MainSessions()
{
    ModCompare::SetCancelListener({});
}

void MainSessions::setSessionArea(QMdiArea *area)
{
    m_Area = area;
}

void MainSessions::setProgressBar(QProgressBar *bar)
{
    m_ProgressBar = StatusProgressBar(bar);
}

QString MainSessions::text(const QString &key, const QString &defaultText)
{
    return m_Language.ReadString(kSection, key, defaultText);
}

void MainSessions::OnLanguageChanged()
{
    m_Language.Init();
    for (frmSession *frm : SessionWindows())
        frm->SwitchLanguage();
}

// ---------------------------------------------------------------------------------------------
// Start and busy state

void MainSessions::ApplyCommandLine(const QString &cmd)
{
    if (cmd.isEmpty()) {
        ReopenLastSessions();
        return;
    }
    m_CmdPara.Initialize(cmd);
    if (!m_CmdPara.PrjFileName().isEmpty()) {
        const QString project = ProjectPath(m_CmdPara.PrjFileName());
        if (QFileInfo(project).isFile()) {
            OpenProjectFile(project);
        } else {
            // A name mistyped in a script would open the template, another project's
            // settings, and " /A" would compare them and replace that project's reports.
            ModCommon::ShowMsg(text(sectionKey("FileNotExist"), QStringLiteral("文件不存在!")) +
                                   QStringLiteral("\r\nFilename=") + project,
                               win::vbCritical, kTitle);
        }
    } else if (!m_CmdPara.LeftFileName().isEmpty() && !m_CmdPara.RightFileName().isEmpty()) {
        OpenSessionWindow(QString());
        if (frmSession *frm = ActiveSessionWindow()) {
            // The pair was found from the working folder; the session would look for a
            // relative name beside its template, in the program's folder.
            frm->SetWorkbookName(Side::Left, ProjectPath(m_CmdPara.LeftFileName()));
            frm->SetWorkbookName(Side::Right, ProjectPath(m_CmdPara.RightFileName()));
            frm->CmdLeft_Refresh_Sheet_Click();
            frm->CmdRight_Refresh_Sheet_Click();
        }
    } else {
        // Nothing opens; the user who typed two workbooks apart, or a name that is not there,
        // learns why instead of facing an empty window.
        ShowStatusText(text(sectionKey("CmdLineNothingToOpen"),
                            QStringLiteral("命令行没有指明工程文件（.vrk）或两个存在的工作簿"
                                           "（左边?右边）：")) +
                       cmd);
    }
}

void MainSessions::InCompare(bool busy)
{
    // Counted, so that the end of a run started inside another (which the disabled commands
    // should prevent) does not clear the outer run's busy state.
    m_BusyDepth = std::max(0, m_BusyDepth + (busy ? 1 : -1));
    const bool wasBusy = m_Busy;
    m_Busy = m_BusyDepth > 0;
    emit cancelOffered(m_Busy);
    if (m_Busy && !wasBusy) m_RunningSession = ActiveSessionWindow();
    if (!m_Busy) m_RunningSession = nullptr;
    for (frmSession *frm : SessionWindows())
        frm->MainWindowBusy(m_Busy);
    emit commandStatesChanged();
    if (m_Busy || m_CloseWhenIdle.isEmpty()) return;
    // The run has unwound: the windows whose close waited for it close now, after the caller
    // has returned to the event loop.
    const QList<QPointer<QWidget>> pending = std::exchange(m_CloseWhenIdle, {});
    QTimer::singleShot(0, this, [pending] {
        for (const QPointer<QWidget> &w : pending)
            if (w) w->close();
    });
}

void MainSessions::ShowStatusText(const QString &text)
{
    m_StatusText = text;
    emit statusTextChanged(text);
}

void MainSessions::ShowForProgress()
{
    if (!m_Unloaded) emit progressWanted();
}

bool MainSessions::IsRunning(const frmSession *frm) const
{
    return m_Busy && (!m_RunningSession || m_RunningSession == frm);
}

bool MainSessions::confirmCancel()
{
    // A workbook read that no comparison started is no comparison.
    const QString question =
        WorkbookReadWait::ReadingOutsideRun()
            ? text(sectionKey("ReadCancelTitle"), QStringLiteral("正在读取工作簿，是否取消？"))
            : text(sectionKey("CancelTitle"), QStringLiteral("正在比较，是否取消？"));
    if (ModCommon::ShowMsg(question, win::vbYesNo + win::vbExclamation, kTitle) == win::vbNo)
        return false;
    ModCompare::SetCancelCompare(true);
    emit cancelOffered(false);
    return true;
}

bool MainSessions::QueryCloseWhileBusy(QWidget *closing)
{
    if (!confirmCancel()) return false;
    if (closing && !m_CloseWhenIdle.contains(closing)) m_CloseWhenIdle.append(closing);
    return true;
}

void MainSessions::CancelCompare()
{
    confirmCancel();
}

// ---------------------------------------------------------------------------------------------
// Session windows

QList<frmSession *> MainSessions::SessionWindows() const
{
    QList<frmSession *> live;
    for (const QPointer<frmSession> &frm : m_SessionWindows)
        if (frm && !frm->isUnloaded()) live.append(frm);
    return live;
}

frmSession *MainSessions::ActiveSessionWindow() const
{
    QMdiSubWindow *sub = m_Area ? m_Area->currentSubWindow() : nullptr;
    auto *frm = sub ? qobject_cast<frmSession *>(sub->widget()) : nullptr;
    return frm && !frm->isUnloaded() ? frm : nullptr;
}

frmSession *MainSessions::SessionWindowNamed(const QString &name) const
{
    for (frmSession *frm : SessionWindows())
        if (frm->GetIniFileName() == name) return frm;
    return nullptr;
}

bool MainSessions::refuseOpening(const QString &name)
{
    // A name that points at no readable project is refused with the reason, before a window
    // opens (a pipe would otherwise be waited on, a device read for ever).
    const QString why = ProjectFileCheck::Problem(
        name, [this](const char *key, const QString &dflt) { return text(sectionKey(key), dflt); });
    if (why.isEmpty()) return false;
    ModCommon::ShowMsg(text(sectionKey("ProjectOpenFailed"), QStringLiteral("不能打开工程文件：")) +
                           QStringLiteral("\r\n") + ProjectFileCheck::Shown(name) +
                           QStringLiteral("\r\n") + why,
                       win::vbExclamation, kTitle);
    return true;
}

void MainSessions::OpenSessionWindow(const QString &name)
{
    if (m_Busy || m_Unloaded || !m_Area) return;
    // One window per project file, however the path is spelled.
    if (!name.isEmpty())
        if (frmSession *open = SessionWindowHolding(name)) {
            ActivateSessionWindow(open->GetIniFileName());
            return;
        }
    if (!name.isEmpty() && refuseOpening(name)) return;
    QString windowName = name;
    const bool untitled = name.isEmpty();
    if (untitled)
        windowName = QStringLiteral("New Project ") + QString::number(++m_NewProjectCount);

    auto *frm = new frmSession(this);
    frm->SetIniFileName(windowName, untitled);
    m_SessionWindows.append(frm);
    // Tidied once the window is gone: while it is being destroyed it is no longer a session
    // window, and its pointer still reads as set.
    connect(
        frm, &QObject::destroyed, this, [this] { sessionWindowGone(); }, Qt::QueuedConnection);
    frm->MainWindowBusy(m_Busy);
    QMdiSubWindow *sub = m_Area->addSubWindow(frm);
    AddProjectListItem(windowName, frm);
    sub->show();
    m_Area->setActiveSubWindow(sub);
}

void MainSessions::ActivateSessionWindow(const QString &path)
{
    if (frmSession *frm = SessionWindowNamed(path)) ActivateWindow(frm);
}

void MainSessions::ActivateWindow(frmSession *frm)
{
    auto *sub = frm ? qobject_cast<QMdiSubWindow *>(frm->parentWidget()) : nullptr;
    if (!sub || !m_Area) return;
    if (sub->isMinimized()) sub->showNormal();
    m_Area->setActiveSubWindow(sub);
}

bool MainSessions::CloseSessionWindow(const QString &path)
{
    frmSession *frm = SessionWindowNamed(path);
    return frm ? CloseWindow(frm) : true;
}

bool MainSessions::CloseWindow(frmSession *frm)
{
    QPointer<frmSession> guard(frm);
    if (!guard || guard->isUnloaded()) return true;
    return guard->CloseWindow();
}

void MainSessions::CloseAll()
{
    if (m_Busy || !m_Area) return;
    // The active window first, then the others from the most recently active on.
    QList<QPointer<frmSession>> order;
    const QList<QMdiSubWindow *> history = m_Area->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (frmSession *active = ActiveSessionWindow()) order.append(active);
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if (auto *frm = qobject_cast<frmSession *>((*it)->widget()))
            if (!order.contains(frm)) order.append(frm);
    for (const QPointer<frmSession> &frm : order) {
        if (!frm || frm->isUnloaded()) continue;
        // An earlier Cancel must not stop this close.
        g_CloseCancelled = false;
        const bool closed = CloseWindow(frm);
        if (!closed || g_CloseCancelled) break;
    }
}

QStringList MainSessions::CloseForExit(bool &refused)
{
    // By the names the windows have after their close questions: a session saved under a new
    // name while closing comes back by that name. After a refusal the others stay as they are.
    QStringList open;
    refused = false;
    for (frmSession *frm : SessionWindows()) {
        QPointer<frmSession> guard(frm);
        if (!refused && !CloseWindow(frm)) refused = true;
        if (guard) open.append(guard->GetIniFileName());
    }
    return open;
}

void MainSessions::sessionWindowGone()
{
    m_SessionWindows.removeAll(QPointer<frmSession>());
    QSet<int> alive;
    for (frmSession *frm : SessionWindows())
        alive.insert(frm->windowId());
    const qsizetype before = m_Entries.size();
    for (int i = int(m_Entries.size()) - 1; i >= 0; --i)
        if (m_Entries.at(i).windowId && !alive.contains(m_Entries.at(i).windowId)) dropEntry(i);
    if (m_Entries.size() != before) emit projectListChanged();
    emit commandStatesChanged();
}

void MainSessions::SubWindowActiveted(frmSession *frm)
{
    if (!frm || frm->isUnloaded()) return;
    const QString name = frm->GetIniFileName();
    int entry = entryOf(name);
    // A window renamed (saved under a new name): its entry follows.
    if (entry < 0) entry = entryOfWindow(frm);
    if (entry < 0) return;
    m_Entries[entry].key = name;
    m_Entries[entry].windowId = frm->windowId();
    m_CurrentEntry = int(entry);
    if (!m_SessionWindows.contains(frm)) m_SessionWindows.append(frm);
    emit projectListChanged();
    emit commandStatesChanged();
}

// ---------------------------------------------------------------------------------------------
// Project list

int MainSessions::entryOf(const QString &key) const
{
    for (int i = 0; i < m_Entries.size(); ++i)
        if (m_Entries.at(i).key == key) return i;
    return -1;
}

int MainSessions::entryOfWindow(const frmSession *frm) const
{
    for (int i = 0; i < m_Entries.size(); ++i)
        if (m_Entries.at(i).windowId && m_Entries.at(i).windowId == frm->windowId()) return i;
    return -1;
}

void MainSessions::dropEntry(int index)
{
    m_Entries.removeAt(index);
    // As a list does with its current entry: the one after takes its place, else the one before.
    if (m_CurrentEntry > index || m_CurrentEntry >= m_Entries.size()) --m_CurrentEntry;
}

void MainSessions::ActivateEntry(int index)
{
    if (index < 0 || index >= m_Entries.size()) return;
    const ProjectEntry entry = m_Entries.at(index);
    for (frmSession *frm : SessionWindows())
        if (entry.windowId && frm->windowId() == entry.windowId) {
            ActivateWindow(frm);
            return;
        }
    ActivateSessionWindow(entry.key);
}

void MainSessions::AddProjectListItem(const QString &path, frmSession *window)
{
    m_Entries.append({path, window ? window->windowId() : 0});
    emit projectListChanged();
    if (ModFile::FileExists(path)) AddToRecentFile(path);
    emit commandStatesChanged();
}

void MainSessions::RemoveProjectListItem(const QString &path)
{
    const int entry = entryOf(path);
    if (entry < 0) return;
    dropEntry(entry);
    emit projectListChanged();
    emit commandStatesChanged();
}

// ---------------------------------------------------------------------------------------------
// Recent files and reopened sessions

void MainSessions::AddToRecentFile(const QString &path)
{
    m_Recent.AddToRecentFile(path);
}

void MainSessions::FileClosed(const QString &path)
{
    RemoveProjectListItem(path);
    SaveRecentFileList();
    RefreshRecentFileMenu();
}

void MainSessions::RefreshRecentFileMenu()
{
    m_Recent.ReadRecentFileList(SettingsIni());
    emit recentMenuChanged();
}

void MainSessions::SaveRecentFileList()
{
    m_Recent.SaveRecentFileList(SettingsIni());
}

void MainSessions::OpenRecentFile(const QString &path)
{
    if (m_Busy || path.isEmpty()) return;
    if (ModFile::FileExists(path)) {
        OpenProjectFile(path);
        return;
    }
    ModCommon::ShowMsg(text(sectionKey("FileNotExist"), QStringLiteral("文件不存在!")) +
                           QStringLiteral("\r\nFilename=") + path,
                       win::vbCritical, kTitle);
}

void MainSessions::OpenProjectFile(const QString &path)
{
    // By its full path, so that the recent list and the reopened sessions find it from any
    // working folder.
    const QString full = ProjectPath(path);
    AddToRecentFile(full);
    OpenSessionWindow(full);
}

void MainSessions::SaveOpenSessionList(const QStringList &names)
{
    RecentProjects::SaveOpenSessionList(SettingsIni(), names);
}

void MainSessions::ReopenLastSessions()
{
    for (const QString &path : RecentProjects::LastSessions(SettingsIni()))
        OpenSessionWindow(path);
}

// ---------------------------------------------------------------------------------------------
// Project files

QString MainSessions::ProjectPath(const QString &path)
{
    if (path.isEmpty()) return path;
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

bool MainSessions::SameProjectFile(const QString &a, const QString &b)
{
    const QString left = ProjectPath(a), right = ProjectPath(b);
    if (left.isEmpty() || right.isEmpty()) return false;
    if (left == right) return true;
    // Two files that exist are the same when they are one file (links, a folder that ignores
    // case); a name not yet on disk is taken for a file that differs only in letter case, as it
    // is on a file system that ignores case.
    if (ModFile::FileExists(left) && ModFile::FileExists(right)) {
        std::error_code error;
        return std::filesystem::equivalent(QFile::encodeName(left).toStdString(),
                                           QFile::encodeName(right).toStdString(), error);
    }
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

frmSession *MainSessions::SessionWindowHolding(const QString &path, const frmSession *except) const
{
    for (frmSession *frm : SessionWindows())
        if (frm != except && !frm->IsUntitled() && SameProjectFile(frm->GetIniFileName(), path))
            return frm;
    return nullptr;
}

bool MainSessions::SaveSessionToFile(frmSession *frm, const QString &path)
{
    if (!frm) return false;
    if (frm->Save2IniFile(path)) return true;
    // The reason, when the save knows it, follows the general text.
    const QString why = frm->SaveError();
    ModCommon::ShowMsg(text(sectionKey("SaveFailedPrompt"),
                            QStringLiteral("保存文件失败，文件可能是只读或者被打开! ")) +
                           (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why) +
                           QStringLiteral("\r\nFilename=") + path,
                       win::vbCritical, kTitle);
    return false;
}

QString MainSessions::SaveFile()
{
    return SaveFileOf(ActiveSessionWindow());
}

QString MainSessions::SaveFileOf(frmSession *frm)
{
    if (!frm) return QString();
    QString offered = frm->GetIniFileName();
    for (;;) {
        // A saved project's own folder, else where the session's workbooks are.
        QString startFolder = frm->UserFilesFolder();
        // The dialog gives the name its ".vrk" before it asks about replacing a file.
        const QString path = ModDialog::ShowSaveFileDialog(
            m_Area ? m_Area->window() : nullptr, offered, QStringLiteral("保存工程文件"),
            startFolder, QStringLiteral("*.vrk|*.vrk"),
            ModDialog::OFN_OVERWRITEPROMPT | ModDialog::OFN_EXPLORER | ModDialog::OFN_LONGNAMES,
            QStringLiteral("vrk"));
        if (path.isEmpty()) return QString();
        // Two windows bound to one file would overwrite each other's work when they close.
        if (frmSession *holder = SessionWindowHolding(path, frm)) {
            ModCommon::ShowMsg(
                text(sectionKey("FileInUsePrompt"),
                     QStringLiteral("该工程文件已在另一个窗口中打开，请另选文件名!")) +
                    QStringLiteral("\r\nFilename=") + path + QStringLiteral("\r\nWindow=") +
                    holder->windowTitle(),
                win::vbExclamation, kTitle);
            offered = path;
            continue;
        }
        return SaveSessionToFile(frm, path) ? path : QString();
    }
}

void MainSessions::OpenProjectWithDialog()
{
    if (m_Busy) return;
    // Where the active session's files are, else the home folder; the program's working folder
    // may be anywhere.
    const frmSession *active = ActiveSessionWindow();
    const QString start = ModMain::UserFolder(active ? active->UserFilesFolder() : QString());
    const QString path = ModFile::ShowOpenFileDialog(start, QStringLiteral("*.vrk|*.vrk"),
                                                     QStringLiteral("打开文件"), 0, false);
    if (!path.isEmpty()) OpenSessionWindow(path);
}

void MainSessions::SaveActiveProject()
{
    if (m_Busy) return;
    frmSession *frm = ActiveSessionWindow();
    if (!frm) return;
    const QString name = frm->GetIniFileName();
    // An untitled window's name is no file, whatever may lie in the working folder.
    if (frm->IsUntitled() || !ModFile::FileExists(name)) {
        const QString path = SaveFileOf(frm);
        if (path.isEmpty()) return;
        RemoveProjectListItem(name);
        AddProjectListItem(path, frm);
        SubWindowActiveted(frm);
        return;
    }
    if (ModFile::IsFileReadOnly(name)) {
        if (ModCommon::ShowMsg(name + QStringLiteral(" 是只读，是否覆盖？"),
                               win::vbYesNo + win::vbExclamation, kTitle) == win::vbNo)
            return;
        // The save that follows says so when the file stays read-only.
        QFile::setPermissions(name, QFile::permissions(name) | QFileDevice::WriteOwner);
    }
    SaveSessionToFile(frm, name);
}

void MainSessions::SaveActiveProjectAs()
{
    if (m_Busy) return;
    frmSession *frm = ActiveSessionWindow();
    if (!frm) return;
    const QString old = frm->GetIniFileName();
    const QString path = SaveFile();
    if (path.isEmpty()) return;
    if (path.compare(old, Qt::CaseInsensitive) == 0) {
        // The same project: the window stays, its entry follows the name's new spelling.
        SubWindowActiveted(frm);
        return;
    }
    // The project is reopened from its new file in a fresh window, which heads the recent list.
    if (!CloseWindow(frm)) return;
    RemoveProjectListItem(old);
    OpenProjectFile(path);
}
