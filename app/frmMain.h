#pragma once

#include "app/MainSessions.h"
#include "core/ClsLanguage.h"
#include "ui/FormControls.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <memory>

class ClsSplitWnd;
class FormLayout;
class CompareViewSeam;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The program's multiple-document main window: the session area, the project list on the
// left-hand pane, the menus and the toolbar, and the Cancel button and the progress bar of a
// running comparison in its status bar. What it shows (the sessions, their project files, the
// busy state, the recent files) is kept by its MainSessions, the session windows' host.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The view shows the pairs of a detail run; null when the program has none.
    explicit frmMain(CompareViewSeam *view = nullptr, QWidget *parent = nullptr);
    ~frmMain() override;

    MainSessions &sessions() { return *m_Sessions; }
    const MainSessions &sessions() const { return *m_Sessions; }

    // The load: command line, settings, splitter, toolbar, language texts. Runs once, before
    // the window is first shown.
    void MDIForm_Load();
    // Re-reads the language file and re-captions this window and every session window.
    void OnLanguageChanged();
    // File > Save (also the toolbar's Save button).
    void mnuFileSave_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildBars();
    void buildMenus();
    void buildToolbar();
    void connectSessions();
    void applyToolTips();
    void showForProgress();
    void MDIForm_Unload();
    void Form_Resize();
    void Picture1_Resize();
    void layoutClientArea();
    void placeCancelButton();
    void onSubWindowActivated(QMdiSubWindow *window);
    void UpdateCommandStates();
    void RefreshRecentFileMenu();
    void showProjectList();
    void ShowStatusText(const QString &text);
    QString text(const QString &key, const char *defaultText);

    // Commands.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSaveAs_Click();
    void MnuFileClose_Click();
    void MnuFileCloseAll_Click();
    void mnuFileRecentFile_Click(int index);
    void mnuFileQuit_Click();
    void mnuShowProjectWnd_Click();
    void mnuSessionOption_Click();
    void mnuSwitchLeftRight_Click();
    void mnuOption_Click();
    void mnuLanguage_Click();
    void mnuScript_Click();
    // 0 cascade, 1 tile horizontally (one above the other), 2 tile vertically (side by side).
    void Arrange(int arrangement);
    void mnuWindowCascade_Click() { Arrange(0); }
    void mnuWindowTileHorizontal_Click() { Arrange(1); }
    void mnuWindowTileVertical_Click() { Arrange(2); }
    void mnuWindowMaximizeAll_Click();
    void mnuUseHelp_Click();
    void mnuAbout_Click();
    void CmdCancel_Click();
    void ToolbarMain_ButtonClick(const QString &key);
    void ListView1_Click(QTreeWidgetItem *item);
    // A drop on the window or the project list: exactly one project file opens.
    void OLEDragDrop(const QMimeData *data);

    // Declared first, so it is the last member to go; the destructor takes the session windows
    // down before any member, while their host is whole.
    std::unique_ptr<MainSessions> m_Sessions;

    // Controls (object names as the language file knows them).
    QWidget *PicStatus = nullptr;
    QPushButton *CmdCancel = nullptr;
    QWidget *Splitter = nullptr;
    QList<QIcon> ImageListMain;
    QStatusBar *StatusBar1 = nullptr;
    QWidget *Picture1 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LblStatus = nullptr;
    QToolBar *ToolbarMain = nullptr;
    QMdiArea *MDIClient = nullptr;
    QMenu *mnuFileRecent = nullptr;
    QList<QAction *> mnuFileRecentFile;
    QAction *mnuShowProjectWnd = nullptr;

    // The main window's language texts, section "frmMain".
    ClsLanguage m_Language;
    QWidget *m_client = nullptr;
    std::unique_ptr<ClsSplitWnd> m_SplitWnd;
    std::unique_ptr<FormLayout> m_Layout; // the client area
    std::unique_ptr<FormLayout> m_InPane; // the list in the project pane
    FormControls m_Controls;
    bool m_Loaded = false;
    bool m_Unloaded = false;
    QPointer<frmSession> m_LastActivated;
};
