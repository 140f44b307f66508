#include "diffview/frmLeftRight.h"

#include "core/ModCommon.h"
#include "core/Twips.h"
#include "diffview/ViewAligner.h"
#include "diffview/ViewDiffMarks.h"
#include "diffview/ViewResultLine.h"
#include "diffview/ViewSavePrompt.h"
#include "diffview/ViewSideSaver.h"
#include "diffview/ViewSideWindowHost.h"
#include "diffview/ViewToolbar.h"
#include "diffview/ViewZoomBox.h"
#include "engine/ClsCompareCore.h"
#include "engine/ClsComparePair.h"
#include "engine/ClsSessionOption.h"
#include "engine/ErrorNumberText.h"
#include "engine/ModExcel.h"
#include "engine/TSingleSideConfig.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Window.h"
#include "platform/text/BasicError.h"
#include "platform/text/BasicText.h"
#include "platform/win/Windows.h"
#include "platform/win/dialogs/FileDialog.h"
#include "platform/win/dialogs/MessageBox.h"
#include "platform/win/formtemplate/FormTemplate.h"
#include "ui/ClsSplitWnd.h"
#include "ui/TwipsGeometry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <exception>

namespace tg = TwipsGeometry;

namespace {

const QString kSection = QStringLiteral("frmLeftRight");
const QString kTitle = QStringLiteral("Quorva");

// Design-time sizes, twips: the client area, the title strips over the sides, the bar.
constexpr int kDesignWidth = 15000;
constexpr int kHalf = (kDesignWidth + 120) / 2; // half the outer width
constexpr int kPaneTop = ViewToolbar::kHeight;
constexpr int kPaneHeight = 300;
constexpr int kFrameTop = kPaneTop + kPaneHeight;
constexpr int kFrameHeight = 9000 - kFrameTop - 200;
constexpr int kSplitWidth = 50;
constexpr int kSaveLeft = kHalf - 450 - 200;

int rounded(double value)
{
    return int(BasicText::roundHalfEven(value));
}

template <typename F> void ignoringErrors(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

frmLeftRight::frmLeftRight(ViewServices services, QWidget *owner)
    : QWidget(owner, Qt::Window), m_Controls(this), m_Services(std::move(services)),
      m_Marks(std::make_unique<ViewDiffMarks>(this))
{
    const QPointer<frmLeftRight> self(this);
    const auto texts = [self](const QString &key, const QString &defaultText) {
        return self ? self->text(key, defaultText) : defaultText;
    };
    m_Saver = std::make_unique<ViewSideSaver>(this, texts);
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("详细比较"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    createControls();
    m_Toolbar = std::make_unique<ViewToolbar>(
        ViewToolbar::Controls{Toolbar1, ToolbarButtons, txtNoMoreDiff, CboSize, CmdCompareAgain,
                              CmdQuit, CmdAdvanceOption, txtResult});
    m_SavePrompt = std::make_unique<ViewSavePrompt>(this, m_Left, m_Right, [self](Side s) {
        return self ? self->saveSide(s) : int(ViewSideSaver::NotSaved);
    });
    m_ResultLine = std::make_unique<ViewResultLine>(txtResult, txtNoMoreDiff, texts);
    m_ZoomBox = std::make_unique<ViewZoomBox>(CboSize, texts, this);
    styleControls();
    connectControls();
    m_Toolbar->place();
    resize(Twips::toPixels(kDesignWidth), Twips::toPixels(9000));
    m_Layout.apply();
}

void frmLeftRight::createControls()
{
    // The toolbar row: navigation buttons, the "no more differences" line, zoom, Compare again,
    // Quit, session options and the result line. Below it a title strip over each side with its
    // file name and Save button, and the two frames that host the sides' windows, with the
    // splitter bar between them. The row spans the window; the sides share its width.
    using T = FormTemplate;
    const std::vector<T::Control> controls = {
        T::control(Toolbar1, "Toolbar1", nullptr, {0, 0, kDesignWidth, ViewToolbar::kHeight})
            .stretchRight(),
        T::element(ToolbarButtons, 0, "Toolbar1Button1", nullptr, {}, "Toolbar1"),
        T::element(ToolbarButtons, 1, "Toolbar1Button2", nullptr, {}, "Toolbar1"),
        T::element(ToolbarButtons, 2, "Toolbar1Button3", nullptr, {}, "Toolbar1"),
        T::element(ToolbarButtons, 3, "Toolbar1Button4", nullptr, {}, "Toolbar1"),
        T::control(txtNoMoreDiff, "txtNoMoreDiff", "找不到更多差异", {}, "Toolbar1"),
        T::control(CboSize, "CboSize", nullptr, {}, "Toolbar1"),
        T::control(CmdCompareAgain, "CmdCompareAgain", nullptr, {}, "Toolbar1"),
        T::control(CmdQuit, "CmdQuit", "退出", {}, "Toolbar1"),
        T::control(CmdAdvanceOption, "CmdAdvanceOption", "会话选项", {}, "Toolbar1"),
        T::control(txtResult, "txtResult", "差异的行数", {}, "Toolbar1"),
        T::control(LeftPane, "LeftPane", nullptr, {0, kPaneTop, kHalf, kPaneHeight})
            .stretchRight(0.5),
        T::control(RightPane, "RightPane", nullptr, {kHalf, kPaneTop, kHalf, kPaneHeight})
            .stretchRight(0.5)
            .followX("LeftPane"),
        T::control(TxtLeftFileName, "TxtLeftFileName", nullptr, {0, 0, kSaveLeft, 250}, "LeftPane")
            .stretchRight(),
        T::control(txtRightFileName, "txtRightFileName", nullptr, {0, 0, kSaveLeft, 250},
                   "RightPane")
            .stretchRight(),
        T::control(CmdLeftSave, "CmdLeftSave", nullptr, {kSaveLeft, 0, 450, 285}, "LeftPane")
            .followX("TxtLeftFileName")
            .keepSize(),
        T::control(CmdRightSave, "CmdRightSave", nullptr, {kSaveLeft, 0, 450, 285}, "RightPane")
            .followX("txtRightFileName")
            .keepSize(),
        T::control(frameLeft, "frameLeft", nullptr, {0, kFrameTop, kHalf, kFrameHeight})
            .stretchRight(0.5)
            .stretchBottom(),
        T::control(
            frameRight, "frameRight", nullptr,
            {kHalf + kSplitWidth, kFrameTop, kDesignWidth - kHalf - kSplitWidth, kFrameHeight})
            .stretchRight(0.5)
            .stretchBottom()
            .followX("Splitter"),
        T::control(Splitter, "Splitter", nullptr, {kHalf, kFrameTop, kSplitWidth, kFrameHeight})
            .stretchBottom()
            .followX("frameLeft"),
    };
    // The toolbar's buttons are not the language file's controls: their pictures and tips are.
    m_Layout.build(controls, [this](QWidget *w, int index) {
        if (index < 0) m_Controls.add(w);
    });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
}

void frmLeftRight::styleControls()
{
    m_Toolbar->dress(style());
    m_ResultLine->style();
    for (QLineEdit *name : {TxtLeftFileName, txtRightFileName})
        name->setReadOnly(true);
    for (QPushButton *save : {CmdLeftSave, CmdRightSave}) {
        save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        save->setToolTip(QStringLiteral("保存"));
    }
    Splitter->setAutoFillBackground(true);
}

void frmLeftRight::connectControls()
{
    for (int i = 0; i < 4; ++i)
        connect(ToolbarButtons[i], &QToolButton::clicked, this,
                [this, i] { Toolbar1_ButtonClick(i + 1); });
    connect(Timer1, &QTimer::timeout, this, &frmLeftRight::Timer1_Timer);
    connect(CmdQuit, &QPushButton::clicked, this, &frmLeftRight::CmdQuit_Click);
    connect(CmdAdvanceOption, &QPushButton::clicked, this, &frmLeftRight::CmdAdvanceOption_Click);
    connect(CmdCompareAgain, &QPushButton::clicked, this, &frmLeftRight::CmdCompareAgain_Click);
    connect(CmdLeftSave, &QPushButton::clicked, this, &frmLeftRight::CmdLeftSave_Click);
    connect(CmdRightSave, &QPushButton::clicked, this, &frmLeftRight::CmdRightSave_Click);
    connect(CboSize, &QComboBox::activated, this, &frmLeftRight::CboSize_Click);
    connect(m_ZoomBox.get(), &ViewZoomBox::enterPressed, this, &frmLeftRight::zoomEntered);
    for (ViewSide *s : {&m_Left, &m_Right}) {
        connect(s, &ViewSide::changed, this, &frmLeftRight::sheetChanged);
        connect(s, &ViewSide::selectionChanged, this, &frmLeftRight::sheetSelectionChanged);
    }
    connect(&m_Link, &ViewScrollLink::painted, this, &frmLeftRight::NeedReDraw);
    connect(&m_Link, &ViewScrollLink::scrolled, this, [this] {
        m_ResultLine->showNoMoreDiff(false);
        NeedReDraw();
    });
}

frmLeftRight::~frmLeftRight()
{
    // A view deleted without closing (the program ends) still gives the windows back.
    if (!m_Unloaded && m_Loaded) Form_Unload();
    m_Left.unbindSheet();
    m_Right.unbindSheet();
}

// ---------------------------------------------------------------------------------------------
// Loading, activation, layout and closing

void frmLeftRight::showEvent(QShowEvent *event)
{
    if (!m_Loaded) Form_Load();
    QWidget::showEvent(event);
}

void frmLeftRight::Form_Load()
{
    m_Loaded = true;
    m_Language.load({QStringLiteral("txtResult")});
    if (m_Core) m_Option = m_Core->GetAppendOpt();
    txtNoMoreDiff->hide();
    m_SplitWnd = std::make_unique<ClsSplitWnd>();
    m_SplitWnd->Initialize(Splitter, frameLeft, frameRight);
    m_SplitWnd->setSplitWidth(kSplitWidth);
    m_SplitWnd->setTop(450);
    m_SplitWnd->OnParentResize();
    connect(m_SplitWnd.get(), &ClsSplitWnd::Resize, this, [this] {
        // The user dragged the bar: each side's window fits its frame again.
        fitFrames();
        drawMarksSoon();
    });
    Form_Resize();
    Timer1->start();
}

bool frmLeftRight::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_Loaded) {
        if (!m_Activated)
            QTimer::singleShot(0, this, [this] { Form_Activate(); });
        else
            Form_GotFocus();
    }
    return QWidget::event(event);
}

void frmLeftRight::Form_GotFocus()
{
    // A click into a hosted sheet that activated the view takes the focus on from here.
    if (!m_Unloaded && CmdCompareAgain->isEnabled())
        CmdCompareAgain->setFocus(Qt::ActiveWindowFocusReason);
}

void frmLeftRight::Form_Activate()
{
    if (m_Activated || m_Unloaded) return;
    if (!m_Loaded) Form_Load();
    m_Activated = true;
    if (!EmbedExcelWindows()) return;
    ignoringErrors([this] { BuildDiffList(); });
    ignoringErrors([this] {
        win::SetForegroundWindow(win::hwndOf(this));
        if (m_Left.app()) win::SetForegroundWindow(m_Left.app()->Hwnd());
    });
    ignoringErrors([this] { UpdateSaveButtons(); });
    fitFrames();
    CmdCompareAgain->setFocus();
    drawMarksSoon();
}

void frmLeftRight::drawMarksSoon()
{
    // The alignment's rows and the windows' new sizes repaint the sheets from the event loop,
    // which wipes marks drawn before: the first screen's marks come after those repaints, not
    // with the next tick.
    if (m_MarksQueued) return;
    m_MarksQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_MarksQueued = false;
        if (m_Unloaded || !m_Activated) return;
        NeedReDraw();
        DrawDiffMarks();
    });
}

void frmLeftRight::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_Loaded && !m_Unloaded) Form_Resize();
}

void frmLeftRight::paintEvent(QPaintEvent *event)
{
    NeedReDraw();
    QWidget::paintEvent(event);
}

void frmLeftRight::Form_Resize()
{
    if (tg::formHeight(this) < 1500) return;
    m_Layout.apply();
    // The split window places the bar and the right frame from the left frame's whole pixels,
    // as a drag does, within the rectangle it is told.
    if (m_SplitWnd) {
        m_SplitWnd->setTop(tg::top(frameLeft));
        m_SplitWnd->setWidth(tg::width(this));
        m_SplitWnd->setHeight(tg::height(frameLeft));
        m_SplitWnd->setMaxWidth(tg::width(this));
        m_SplitWnd->OnParentResize();
    }
    if (m_Left.config() && m_Activated) {
        fitFrames();
        drawMarksSoon(); // a resized window repainted without them
    }
}

void frmLeftRight::CmdQuit_Click()
{
    close();
}

void frmLeftRight::closeEvent(QCloseEvent *event)
{
    if (m_Unloaded) {
        event->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool frmLeftRight::Form_QueryUnload()
{
    if (m_Marks->drawing()) {
        // The marks under way stop at their next turn; the close follows then.
        m_Marks->stop();
        m_Marks->afterDrawing([this] { close(); });
        return false;
    }
    if (comparing()) {
        // The engine compares the hosted workbooks: they must stay until it has stopped.
        if (m_CompareAgain.closing()) return false;
        if (ModCommon::ShowMsg(
                text(QStringLiteral("CancelTitle"), QStringLiteral("正在比较，是否取消？")),
                win::vbYesNo + win::vbExclamation, kTitle) != win::vbYes)
            return false;
        m_CompareAgain.closeWhenDone();
        return false;
    }
    if (m_SavePrompt->open()) return false;
    if (m_Closing) return true;
    if (saved(Side::Left) && saved(Side::Right)) return true;
    PromptSaveChanges([this](int r) {
        if (r == 0) return;
        m_Closing = true;
        close();
    });
    return false;
}

void frmLeftRight::Form_Unload()
{
    m_Unloaded = true;
    m_Marks->detach();
    Timer1->stop();
    m_Left.unbindSheet();
    m_Right.unbindSheet();
    // The windows go back to their applications (and the workbooks are closed) before the
    // scroll linkage ends.
    if (m_Core) ignoringErrors([this] { m_Core->ExcelWndUnloaded(); });
    m_Left.restoreAlerts();
    m_Right.restoreAlerts();
    m_Aligner.reset();
    m_Link.release();
    m_SplitWnd.reset();
    emit unloaded();
}

// ---------------------------------------------------------------------------------------------
// Hosting

bool frmLeftRight::EmbedExcelWindows()
{
    try {
        if (!m_Core || !m_Pair) throw BasicError(91);
        m_Left.attach(m_Core->m_leftObj);
        m_Right.attach(m_Core->m_rightObj);
        if (!m_Left.config() || !m_Right.config()) throw BasicError(91);
        BindSheetEvents();
        if (!m_Left.sheet() || !m_Right.sheet()) throw BasicError(91);
        // The sides' spreadsheet windows come into this view's frames through the view's host.
        static ViewSideWindowHost windowHost;
        m_Left.host(windowHost, win::hwndOf(frameLeft));
        m_Right.host(windowHost, win::hwndOf(frameRight));
        m_Core->ShowWnd(true);
        m_Left.takeApp();
        m_Right.takeApp();
        if (!m_Left.app() || !m_Right.app()) throw BasicError(91);
        InitToolbar();
        m_Left.fixWindow();
        m_Right.fixWindow();
    } catch (const std::exception &e) {
        ModCommon::ShowMsg(ErrorNumberText::numbered(e), win::vbCritical, kTitle);
        close();
        return false;
    }
    // Without the linkage the view still works: the windows just scroll on their own.
    if (!m_Link.create()) return true;
    StartScrollSync();
    return true;
}

void frmLeftRight::InitToolbar()
{
    m_Toolbar->init();
    showFileName(Side::Left);
    showFileName(Side::Right);
    m_ZoomBox->fill();
    m_Zoom = 100;
}

void frmLeftRight::showFileName(Side s)
{
    QString name;
    if (side(s).workbookName(&name))
        (isLeft(s) ? TxtLeftFileName : txtRightFileName)->setText(name);
}

void frmLeftRight::UpdateSaveButtons()
{
    CmdLeftSave->setEnabled(false);
    CmdRightSave->setEnabled(false);
    if (m_Left.book()) {
        // The rows the alignment inserted are not the user's changes.
        m_Left.markSaved();
        m_Right.markSaved();
    }
}

// ---------------------------------------------------------------------------------------------
// Events of the sheets and the timer

void frmLeftRight::sheetChanged(Side s, const excel::Range &target)
{
    m_Marks->noteEdit(isLeft(s));
    if (m_Aligner) m_Aligner->sheetChanged(isLeft(s), target);
    saveButton(s)->setEnabled(true);
}

void frmLeftRight::sheetSelectionChanged(Side s)
{
    ignoringErrors([&] {
        if (ViewSide::AppRef a = side(s).app()) win::SetForegroundWindow(a->Hwnd());
    });
}

void frmLeftRight::Timer1_Timer()
{
    if (m_Unloaded || comparing()) return;
    CmdLeftSave->setEnabled(!saved(Side::Left));
    CmdRightSave->setEnabled(!saved(Side::Right));
    if (m_ReDraw) DrawDiffMarks();
}

// ---------------------------------------------------------------------------------------------
// The list of differences and navigation

void frmLeftRight::BuildDiffList()
{
    if (!m_Pair || !m_Pair->GetTxtRecorder()) return;
    if (!m_Aligner) m_Aligner = std::make_unique<ViewAligner>();
    m_DiffList.build(*m_Aligner, m_Pair);
    m_Marks->index(m_Pair);
    GotoCurrentDiff();
    m_ResultLine->show(*m_Pair, m_DiffList.upperBound() + 1);
}

void frmLeftRight::GotoCurrentDiff()
{
    const int row = m_DiffList.currentRow();
    if (row < 0) return;
    for (Side s : kBothSides)
        ignoringErrors([&] { side(s).app()->ActiveWindow()->setScrollRow(row); });
    NeedReDraw();
    DrawDiffMarks();
}

bool frmLeftRight::idle() const
{
    return !comparing() && !m_Unloaded;
}

void frmLeftRight::Toolbar1_ButtonClick(int index)
{
    if (!idle()) return;
    switch (index) {
    case 1:
    case 2:
        if (!(index == 1 ? m_DiffList.next() : m_DiffList.previous())) {
            m_ResultLine->showNoMoreDiff(true);
            return;
        }
        GotoCurrentDiff();
        break;
    case 3:
        CopyDiffRowToOtherSide(1);
        break;
    case 4:
        CopyDiffRowToOtherSide(2);
        break;
    default:
        return;
    }
    m_ResultLine->showNoMoreDiff(false);
}

void frmLeftRight::CopyDiffRowToOtherSide(int direction)
{
    const int row = m_DiffList.currentRow();
    if (row < 0) return;
    const Side target = direction == 1 ? Side::Right : Side::Left;
    try {
        ModExcel::CopyRowValues(side(target).sheet(), row, side(otherSide(target)).sheet(), row);
    } catch (const std::exception &e) {
        ModCommon::ShowMsg(ErrorNumberText::numbered(e), win::vbCritical, kTitle);
    }
}

// ---------------------------------------------------------------------------------------------
// Marks

void frmLeftRight::DrawDiffMarks()
{
    if (!m_ReDraw || !m_Pair || !m_Pair->GetTxtRecorder()) return;
    // A drawing that yields lets the timer and the commands run: they never draw over it.
    if (m_Marks->drawing() || !idle()) return;
    int first = 0, count = 0;
    if (!m_Option || !ViewDiffMarks::visibleRows(m_Left.app(), &first, &count)) {
        NeedNotReDraw();
        return;
    }
    const ViewDiffMarks::Sides sides{m_Left.app(), m_Right.app(), m_Left.book(), m_Right.book(),
                                     m_Aligner.get()};
    // A stopped drawing leaves its marks pending.
    if (m_Marks->draw(m_Option->ShowDiffMethod(), first, count, sides)) NeedNotReDraw();
}

void frmLeftRight::setDrawYieldInterval(int ms)
{
    m_Marks->setYieldInterval(ms);
}

bool frmLeftRight::drawing() const
{
    return m_Marks->drawing();
}

// ---------------------------------------------------------------------------------------------
// Zoom

void frmLeftRight::CboSize_Click()
{
    zoomEntered();
}

void frmLeftRight::zoomEntered()
{
    if (!idle()) return;
    m_Zoom = m_ZoomBox->entered();
    ApplyZoom();
}

void frmLeftRight::ApplyZoom()
{
    const int percent = rounded(m_Zoom);
    m_Left.zoom(percent);
    m_Right.zoom(percent);
    NeedReDraw();
}

// ---------------------------------------------------------------------------------------------
// Saving

void frmLeftRight::CmdLeftSave_Click()
{
    if (idle()) SaveLeftSide();
}

void frmLeftRight::CmdRightSave_Click()
{
    if (idle()) SaveRightSide();
}

int frmLeftRight::SaveLeftSide()
{
    return saveSide(Side::Left);
}

int frmLeftRight::SaveRightSide()
{
    return saveSide(Side::Right);
}

int frmLeftRight::saveSide(Side s)
{
    ViewSide &v = side(s);
    if (!v.config() || !v.book()) return ViewSideSaver::NotSaved;
    if (!m_Aligner) m_Aligner = std::make_unique<ViewAligner>();
    const int r = m_Saver->saveSide(isLeft(s), *v.config(), v.sheetName(), *m_Aligner);
    const bool written = r == ViewSideSaver::SavedInPlace || r == ViewSideSaver::SavedAsCopy;
    saveButton(s)->setEnabled(!written);
    // Saved or not, the rows went out and came back: the sheet repaints without the marks.
    NeedReDraw();
    drawMarksSoon();
    if (r == ViewSideSaver::SavedAsCopy) showFileName(s); // the workbook now is the copy
    return r;
}

void frmLeftRight::PromptSaveChanges(std::function<void(int)> then)
{
    m_SavePrompt->ask(std::move(then));
}

// ---------------------------------------------------------------------------------------------
// Compare again and the session options

void frmLeftRight::CmdCompareAgain_Click()
{
    if (comparing() || m_SavePrompt->open() || m_Unloaded || !m_Activated) return;
    if (m_Marks->drawing()) {
        m_Marks->stop();
        m_Marks->afterDrawing([this] { CmdCompareAgain_Click(); });
        return;
    }
    if (CmdLeftSave->isEnabled() || CmdRightSave->isEnabled() || !saved(Side::Left) ||
        !saved(Side::Right)) {
        PromptSaveChanges([this](int r) {
            if (r != 0) compareAgain();
        });
        return;
    }
    compareAgain();
}

void frmLeftRight::compareAgain()
{
    if (m_Unloaded || !m_Left.config() || !m_Right.config() || !m_Pair) return;
    setBusy(true);
    const int zoom = m_CompareAgain.run(*m_Pair);
    // The engine is done with the workbooks: the new alignment draws its marks at once. A
    // second run's view of the workbooks: aligned anew, the compared sheet alone.
    ignoringErrors([this] { BuildDiffList(); });
    m_Left.showSheetAlone();
    m_Right.showSheetAlone();
    if (zoom > 0) {
        m_Zoom = zoom;
        m_ZoomBox->showPercent(zoom);
        ApplyZoom();
    }
    ignoringErrors([this] { UpdateSaveButtons(); });
    // The files compared now are the sides' own again, not a copy saved meanwhile.
    showFileName(Side::Left);
    showFileName(Side::Right);
    m_ResultLine->showNoMoreDiff(false);
    setBusy(false);
    drawMarksSoon();
    if (m_CompareAgain.closing()) QTimer::singleShot(0, this, [this] { close(); });
}

void frmLeftRight::setBusy(bool busy)
{
    m_Toolbar->setBusy(busy);
    for (QWidget *w : std::initializer_list<QWidget *>{LeftPane, RightPane, frameLeft, frameRight})
        w->setEnabled(!busy);
}

void frmLeftRight::CmdAdvanceOption_Click()
{
    if (!idle() || !m_Option || !m_Services.openSessionOptions) return;
    // A changed marking method takes effect at the next tick; nothing is compared again.
    const QPointer<frmLeftRight> self(this);
    m_Services.openSessionOptions(m_Option.get(), this, [self](bool) {
        if (self) self->NeedReDraw();
    });
}

QString frmLeftRight::text(const QString &key, const QString &defaultText)
{
    return m_Language.text(key, defaultText);
}
