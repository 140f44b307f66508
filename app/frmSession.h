#pragma once

#include "app/SessionControls.h"
#include "app/SessionFields.h"
#include "app/SessionProjectFile.h"
#include "core/ClsLanguage.h"
#include "engine/Side.h"
#include "platform/win/formtemplate/FormLayout.h"
#include "ui/FormControls.h"
#include "ui/TwipsGeometry.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class ClsCheckBoxGroup;
class ClsCompareCore;
class ClsSessionOption;
class QLineEdit;
class SessionCompareHost;
class SessionHost;
class SessionSheetList;
class TSingleSideConfig;

// The session window: one MDI child of the main window per comparison session (a project). It
// holds the two workbooks, the sheets chosen on each side, each side's start row, key columns
// and data columns, the compare method and items, the report kinds, the report folder and the
// user script; it loads and saves them as one project file (".vrk"), checks them and runs the
// comparison in its own engine.
class frmSession : public QWidget, private SessionControls
{
    Q_OBJECT

public:
    // The host is what the window reports to (the main window's sessions); a window without
    // one runs on its own.
    explicit frmSession(SessionHost *host = nullptr, QWidget *parent = nullptr);
    ~frmSession() override;

    // Names the window (a project-file path, or "New Project n" for an untitled session, which
    // the main window marks as such), points the project file at it and sets the caption; the
    // first call runs the load.
    void SetIniFileName(const QString &strFileName, bool untitled = false);
    QString GetIniFileName() const { return m_Project.name(); }
    // True while the session has no project file of its own.
    bool IsUntitled() const { return m_Project.isUntitled(); }
    // Takes the path as the project's name and saves the project there; on success the saved
    // file also becomes the template "base.vrk" of new sessions (with its workbooks as absolute
    // paths). False when the project file could not be written: then it keeps every byte it
    // had, and SaveError() says why.
    bool Save2IniFile(const QString &strFileName);
    QString SaveError() const { return m_Project.saveError(); }

    void SessionOption_Click();
    void CmdLeft_Refresh_Sheet_Click();
    void CmdRight_Refresh_Sheet_Click();
    void SwitchLanguage();
    void SwitchLeftRight();
    // Puts a workbook's name into a side's file box, as typing it would.
    void SetWorkbookName(Side side, const QString &name);

    // Every activation of the window in the main window's MDI area.
    void Form_Activate();
    // The main window is busy with a comparison (or idle again): no second run may start, and
    // the workbooks in use are not swapped or reopened.
    void MainWindowBusy(bool busy);
    // Closes the window as the user's close box does (through its MDI frame); false when the
    // close was refused.
    bool CloseWindow();
    // True once the window has agreed to close and unloaded.
    bool isUnloaded() const { return m_Unloaded; }
    // A number no other session window of this run has; the main window's project list binds
    // its entries to it.
    int windowId() const { return m_WindowId; }

    // The session's engine objects (null after unload).
    ClsSessionOption *sessionOption() const { return m_Option.get(); }
    ClsCompareCore *compareCore() const { return m_Core.get(); }
    // The path the project file object points at: the project itself, or the template for an
    // untitled session.
    QString projectFilePath() const;
    // The folder of the user's files for this session: the project's own folder once it is
    // saved, else the folder of a workbook it names (left first) that exists; "" when neither.
    QString UserFilesFolder() const;

    // The client size at which the whole layout shows: the designed size, wider when the
    // pages need it. A new window opens at this size.
    QSize sizeHint() const override;
    // The smallest client size at which the whole layout still works (the pages whole in the
    // tab control, sheet lists that show three sheets, compare buttons that cover nothing); the
    // window's minimum size.
    QSize minimumSizeHint() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Resize();
    // Makes the smallest size where the layout works the window's minimum size.
    void updateMinimumSize();
    // The close question; true when the close is cancelled.
    bool Form_QueryUnload();
    void Form_Unload();

    void LoadFromIniFile();
    bool SaveToIniFile();
    QString ResolveFileName(const QString &name) const;
    void ApplyFormToConfig(ClsCompareCore &core);
    void ApplyOptionToForm();
    bool CheckCoreOptions(ClsCompareCore &core, bool blnShowDetail);
    // True when the run took place.
    bool DoCompare(bool inDetail);
    // The checks of the fields before a run; false after telling the first problem.
    bool checkFields();
    // False when the user cancelled a read (the other side is then left alone).
    bool RefreshSheetLists();
    bool SelectWorkbookFile(Side side);
    void FillScriptList();

    void CmdCompare_Click();
    void CmdCompareDetail_Click();
    void FileBox_OLEDragDrop(QLineEdit *box, QEvent *event);
    void AutoRunWhenIdle();

    // An edit of a field's control: the fields take it, and the fields that follow it show.
    void fieldEdited(SessionFields::Field f);
    // Tells a problem the fields' checks found: its page, its message, the field to change.
    void tell(const SessionFields::Problem &problem);

    QString text(const QString &key, const QString &defaultText);
    // The close question when the project file could not be saved; true when cancelled.
    bool QuerySaveFailed();
    // The answer to a close question: Yes saves under a chosen name, No closes without saving,
    // Cancel stays; true when the close is cancelled.
    bool closeAnswered(int answer);

    TSingleSideConfig *engineSide(Side side) const;
    SessionSheetList *sheetList(Side side) const;
    // A missing workbook empties the list; with tellMissing a message names it.
    // False when the user cancelled the workbook's read.
    bool refreshSheets(Side side, bool tellMissing = false);
    void selectWorkbook(Side side);

    // The report folder of the last run, as the run used it.
    QString m_RunReportPath;
    bool m_Loaded = false;
    bool m_LoadRan = false;
    bool m_Unloaded = false;
    bool m_FirstActivated = false;
    bool m_Busy = false;
    int m_Reading = 0; // a workbook of this window is being read (the event loop runs meanwhile)
    bool m_Sized = false;
    int m_WindowId;

    QPointer<SessionHost> m_Host;
    // Declared before the core, which reports to it, so that it goes after the core.
    std::unique_ptr<SessionCompareHost> m_CompareHost;
    std::unique_ptr<ClsCompareCore> m_Core;
    std::shared_ptr<ClsSessionOption> m_Option;
    std::shared_ptr<TSingleSideConfig> m_LeftSide;
    std::shared_ptr<TSingleSideConfig> m_RightSide;
    // The project's name and settings, the one reader and writer of its file.
    SessionProjectFile m_Project;
    std::unique_ptr<ClsCheckBoxGroup> m_ChkGroup;
    std::unique_ptr<ClsLanguage> m_Language;
    SidePair<std::unique_ptr<SessionSheetList>> m_SheetLists;
    SessionFields m_Fields;
    FormControls m_Controls;
    // The design client size, 11295 x 8235 twips.
    FormLayout m_Layout{this, QSize(11295, 8235), TwipsGeometry::layoutUnits()};
};
