#pragma once

#include "diffview/ViewCompareAgain.h"
#include "diffview/ViewDiffList.h"
#include "diffview/ViewScrollLink.h"
#include "diffview/ViewServices.h"
#include "diffview/ViewSide.h"
#include "engine/Side.h"
#include "platform/win/formtemplate/FormLayout.h"
#include "ui/FormControls.h"
#include "ui/LanguageWindow.h"
#include "ui/TwipsGeometry.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class ClsCompareCore;
class ClsComparePair;
class ClsSessionOption;
class ClsSplitWnd;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class ViewAligner;
class ViewDiffMarks;
class ViewResultLine;
class ViewSavePrompt;
class ViewSideSaver;
class ViewToolbar;
class ViewZoomBox;

namespace excel {
class Range;
}

// The difference view: both sides' spreadsheet main windows of one sheet pair, hosted side by
// side in one window, their rows lined up, scrolling together, differing cells marked. The user
// steps from difference to difference, zooms, edits either side, saves either workbook (a copy
// for a read-only one), compares again and changes the session options; closing offers to save
// the changed sides and gives both windows back to their applications.
//
// The view hosts, lays out and dispatches its commands. Classes of their own: each side's state
// and commands (ViewSide), the rows to visit (ViewDiffList), the marks (ViewDiffMarks), saving a
// side (ViewSideSaver), the scroll linkage (ViewScrollLink), Compare again (ViewCompareAgain),
// the result line (ViewResultLine) and the zoom box (ViewZoomBox). Its controls are private:
// they are found by their object names, which are the language file's keys.
//
// The comparison core shows it modally (SetOpt, SetPair, show, activate) and waits for
// `unloaded`. Nothing in the view waits inside a nested event loop: the save prompt and the
// session options dialog return at once and go on in their callbacks.
class frmLeftRight : public QWidget
{
    Q_OBJECT

public:
    // `services`: what opens the session options dialog and makes the scroll linkage.
    explicit frmLeftRight(ViewServices services = {}, QWidget *owner = nullptr);
    ~frmLeftRight() override;

    void NeedReDraw() { m_ReDraw = true; }
    void NeedNotReDraw() { m_ReDraw = false; }
    // Both must come before the view is shown.
    void SetOpt(ClsCompareCore *core) { m_Core = core; }
    void SetPair(std::shared_ptr<ClsComparePair> pair) { m_Pair = std::move(pair); }

    // --- event handlers, public so that the core and tests reach them as the window does ---
    // The first activation hosts both windows, lines the rows up and goes to the first
    // difference; later activations do nothing.
    void Form_Activate();
    // Whenever the view is activated again, the focus goes to Compare again.
    void Form_GotFocus();
    void Form_Resize();
    // The two-second tick: Save buttons follow the workbooks' state; pending marks are drawn.
    void Timer1_Timer();
    void CmdQuit_Click();
    // 1 next difference, 2 previous, 3 copy the row left to right, 4 right to left.
    void Toolbar1_ButtonClick(int index);
    void CboSize_Click();
    void CmdLeftSave_Click();
    void CmdRightSave_Click();
    void CmdCompareAgain_Click();
    void CmdAdvanceOption_Click();

    // --- state, for the core and for tests ---
    std::shared_ptr<ClsComparePair> pair() const { return m_Pair; }
    bool isUnloaded() const { return m_Unloaded; }
    bool redrawPending() const { return m_ReDraw; }
    const QList<int> &diffRows() const { return m_DiffList.rows(); }
    int diffUBound() const { return m_DiffList.upperBound(); }
    int currentIndex() const { return m_DiffList.index(); }
    double zoomPercent() const { return m_Zoom; }
    // True while Compare again compares; commands wait.
    bool comparing() const { return m_CompareAgain.running(); }
    // True while marks are being drawn.
    bool drawing() const;
    // How often drawing red marks lets the event loop run, in milliseconds (0: after every
    // cell, as tests use it to reach the view in the middle of a drawing).
    void setDrawYieldInterval(int ms);

signals:
    // The view has closed and given both windows back; the core goes on.
    void unloaded();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void styleControls();
    void connectControls();

    void Form_Load();
    // True lets the view close; false keeps it open (a question is under way or was refused).
    bool Form_QueryUnload();
    void Form_Unload();

    bool EmbedExcelWindows();
    void BindSheetEvents()
    {
        m_Left.bindSheet(*m_Pair);
        m_Right.bindSheet(*m_Pair);
    }
    void StartScrollSync() { m_Link.link(m_Left.app(), m_Right.app()); }
    void InitToolbar();
    void UpdateSaveButtons();
    // The file-name strip of a side names the workbook its application shows.
    void showFileName(Side side);

    void BuildDiffList();
    void GotoCurrentDiff();
    void DrawDiffMarks();
    // Draws the marks once the repaints already queued have run.
    void drawMarksSoon();
    void CopyDiffRowToOtherSide(int direction);
    void ApplyZoom();
    // Enter in the zoom box, or an entry picked from its list.
    void zoomEntered();
    int SaveLeftSide();
    int SaveRightSide();
    int saveSide(Side side);
    // Asks which changed sides to save, saves them and calls `then` with 2 (saved what was
    // ticked), 1 (don't save) or 0 (cancelled, or a save failed: stop).
    void PromptSaveChanges(std::function<void(int)> then);
    void compareAgain();
    // The sides' windows fit their frames again.
    void fitFrames()
    {
        m_Left.fitFrame();
        m_Right.fitFrame();
    }

    // Sheet events.
    void sheetChanged(Side side, const excel::Range &target);
    void sheetSelectionChanged(Side side);

    // Commands wait while Compare again compares; the hosted windows take no input then.
    void setBusy(bool busy);
    // A command arriving while Compare again compares, or after the view closed, waits or goes.
    bool idle() const;

    ViewSide &side(Side s) { return isLeft(s) ? m_Left : m_Right; }
    const ViewSide &side(Side s) const { return isLeft(s) ? m_Left : m_Right; }
    QPushButton *saveButton(Side s) const { return isLeft(s) ? CmdLeftSave : CmdRightSave; }
    bool saved(Side s) const { return side(s).saved(); }
    QString text(const QString &key, const QString &defaultText);

    // Controls (their object names are the language file's keys).
    QWidget *Toolbar1 = nullptr;
    QList<QToolButton *> ToolbarButtons; // buttons 1 to 4 at indexes 0 to 3
    QComboBox *CboSize = nullptr;
    QPushButton *CmdCompareAgain = nullptr;
    QPushButton *CmdAdvanceOption = nullptr;
    QPushButton *CmdQuit = nullptr;
    QLineEdit *txtResult = nullptr;
    QLineEdit *txtNoMoreDiff = nullptr;
    QWidget *LeftPane = nullptr;
    QWidget *RightPane = nullptr;
    QLineEdit *TxtLeftFileName = nullptr;
    QLineEdit *txtRightFileName = nullptr;
    QPushButton *CmdLeftSave = nullptr;
    QPushButton *CmdRightSave = nullptr;
    QFrame *frameLeft = nullptr;
    QFrame *frameRight = nullptr;
    QWidget *Splitter = nullptr;
    QTimer *Timer1 = nullptr;

    FormControls m_Controls;
    FormLayout m_Layout{this, QSize(15000, 9000), TwipsGeometry::layoutUnits()};
    LanguageWindow m_Language{this, m_Controls};
    ClsCompareCore *m_Core = nullptr;
    std::shared_ptr<ClsSessionOption> m_Option;
    std::shared_ptr<ClsComparePair> m_Pair;
    ViewSide m_Left{Side::Left};
    ViewSide m_Right{Side::Right};
    ViewServices m_Services;
    ViewScrollLink m_Link{m_Services.createHookManager};
    ViewCompareAgain m_CompareAgain{m_Left, m_Right, m_Link};
    std::unique_ptr<ViewToolbar> m_Toolbar;
    std::unique_ptr<ViewSavePrompt> m_SavePrompt;
    std::unique_ptr<ViewResultLine> m_ResultLine;
    std::unique_ptr<ViewZoomBox> m_ZoomBox;
    std::unique_ptr<ClsSplitWnd> m_SplitWnd;
    std::unique_ptr<ViewAligner> m_Aligner;

    ViewDiffList m_DiffList;
    std::unique_ptr<ViewDiffMarks> m_Marks;
    std::unique_ptr<ViewSideSaver> m_Saver;
    double m_Zoom = 100;
    bool m_ReDraw = false;
    bool m_MarksQueued = false;

    bool m_Loaded = false;
    bool m_Activated = false;
    bool m_Unloaded = false;
    bool m_Closing = false;   // the close question was answered: close without asking
    bool m_Prompting = false; // the save prompt is open
};
