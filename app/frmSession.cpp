#include "app/frmSession.h"

#include "app/ModMain.h"
#include "app/SessionCompareHost.h"
#include "app/SessionHost.h"
#include "app/SessionLayout.h"
#include "app/SessionProjectFile.h"
#include "app/SessionSheetList.h"
#include "app/frmSessionOption.h"
#include "core/ClsMap.h"
#include "core/ModCommon.h"
#include "core/ModFile.h"
#include "core/ModPub.h"
#include "core/ProcessGlobals.h"
#include "engine/ClsCompareCore.h"
#include "engine/ClsSessionOption.h"
#include "engine/ModCompare.h"
#include "engine/SessionSettings.h"
#include "engine/TSingleSideConfig.h"
#include "platform/win/dialogs/MessageBox.h"
#include "ui/ClsCheckBoxGroup.h"
#include "ui/ModVbControls.h"
#include "ui/ProductIcon.h"
#include "ui/ValueRules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <optional>

Q_LOGGING_CATEGORY(lcSession, "quorva.session", QtWarningMsg)

namespace {

int g_nextWindowId = 0;
const QString kSection = QStringLiteral("frmSession");
const QString kTitle = QStringLiteral("Quorva");
// Every kind of workbook the reader opens, not only legacy .xls files.
const QString kWorkbookFilter = QStringLiteral("Excel 工作簿|*.xls;*.xlsx;*.xlsm");

QString sectionKey(const char *key)
{
    return QString::fromLatin1(key);
}

} // namespace

frmSession::frmSession(SessionHost *host, QWidget *parent)
    : QWidget(parent), m_WindowId(++g_nextWindowId), m_Host(host)
{
    setObjectName(kSection);
    m_Controls.setWindow(this);
    buildControls(this, m_Controls, m_Layout);
    for (QLineEdit *box : {TxtLeftFileName, txtRightFileName})
        box->installEventFilter(this);
    for (Side side : kBothSides) {
        const bool left = isLeft(side);
        m_SheetLists[side] =
            std::make_unique<SessionSheetList>(left ? ListViewLeftSheets : ListViewRightSheets);
        connect(left ? CmdLeftSelectFile : CmdRightSelectFile, &QToolButton::clicked, this,
                [this, side] { selectWorkbook(side); });
        // The user asked for the list: a workbook that is not there is named.
        connect(left ? CmdLeft_Refresh_Sheet : CmdRight_Refresh_Sheet, &QToolButton::clicked, this,
                [this, side] { refreshSheets(side, true); });
    }
    connect(CmdCompare, &QPushButton::clicked, this, [this] { CmdCompare_Click(); });
    connect(CmdCompareDetail, &QPushButton::clicked, this, [this] { CmdCompareDetail_Click(); });
    // Values set from code (loading a project) run the coupled fields' rules as an edit does.
    watchFields(this, [this](SessionFields::Field f) { fieldEdited(f); });
    ValueRules::onCheck(ChkExcelReport, this, [this] {
        if (m_ChkGroup) m_ChkGroup->OnFatherChecked();
    });
    resize(SessionLayout::designClient());
}

frmSession::~frmSession() = default;

void frmSession::fieldEdited(SessionFields::Field f)
{
    if (readField(m_Fields, f)) showFields(m_Fields);
}

// ---------------------------------------------------------------------------------------------
// Naming, loading and the project file

void frmSession::SetIniFileName(const QString &strFileName, bool untitled)
{
    m_Project.setName(strFileName, untitled);
    setWindowTitle(strFileName);
    if (!m_LoadRan) {
        m_LoadRan = true;
        Form_Load();
    }
}

QString frmSession::projectFilePath() const
{
    return m_Project.filePath();
}

QString frmSession::UserFilesFolder() const
{
    return m_Project.userFilesFolder(m_Fields);
}

QString frmSession::text(const QString &key, const QString &defaultText)
{
    if (!m_Language) m_Language = std::make_unique<ClsLanguage>();
    return m_Language->ReadString(kSection, key, defaultText);
}

void frmSession::Form_Load()
{
    setWindowIcon(ProductIcon::icon());
    SwitchLanguage();

    // The core reports to the host (the main window's busy state, progress bar and status bar)
    // and shows its pairs in the host's difference view.
    m_CompareHost = std::make_unique<SessionCompareHost>(m_Host);
    m_Core = std::make_unique<ClsCompareCore>(m_CompareHost.get());
    m_LeftSide = m_Core->m_leftObj;
    m_RightSide = m_Core->m_rightObj;
    showFields(m_Fields);
    ModVbControls::FillNumberCombo(cboLeftStartRow, QStringLiteral("1"));
    ModVbControls::FillNumberCombo(cboRightStartRow, QStringLiteral("1"));
    m_Option = m_Project.settings()->option();
    m_Project.settings()->setSheetLists(sheetList(Side::Left), sheetList(Side::Right));

    m_ChkGroup = std::make_unique<ClsCheckBoxGroup>();
    m_ChkGroup->SetFather(ChkExcelReport);
    m_ChkGroup->AddSons({ChkShowDiffInXls, ChkShowLeftSingleInXls, ChkShowRightSingleInXls});
    m_ChkGroup->OnSonChecked();
    m_Loaded = true;
    m_Core->SetAppendOpt(m_Option);

    FillScriptList();
    LoadFromIniFile();
    ApplyOptionToForm();
    // A rule runs only when a value changes; values that came in unchanged still need theirs.
    m_ChkGroup->OnFatherChecked();

    for (QTreeWidget *list : {ListViewLeftSheets, ListViewRightSheets}) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        list->setPalette(palette);
    }
    SetTabOrder();

    const QStringList problems = m_Option->readProblems();
    if (!problems.isEmpty())
        ModCommon::ShowMsg(text(sectionKey("ProjectFileProblems"),
                                QStringLiteral("工程文件中有以下值不能使用，已保留原来的设置：")) +
                               QStringLiteral("\r\n") + problems.join(QStringLiteral("\r\n")),
                           win::vbExclamation, kTitle);
}

void frmSession::LoadFromIniFile()
{
    m_Project.read();
    // Every session opens with the report workbook and all three of its sheets chosen (the
    // settings say so, whatever the file held).
    m_Fields.load(*m_Project.settings(), *m_Option);
}

bool frmSession::SaveToIniFile()
{
    m_Project.clearSaveError();
    return m_Loaded && m_Project.write(m_Fields, SSTab1->currentIndex());
}

bool frmSession::Save2IniFile(const QString &strFileName)
{
    m_Project.clearSaveError();
    if (!m_Loaded || !m_Project.settings()) return false;
    m_Project.moveTo(strFileName, m_Fields, SSTab1->currentIndex());
    SetIniFileName(strFileName, false);
    showFields(m_Fields);
    if (!SaveToIniFile()) return false;
    if (!m_Project.writeTemplate()) {
        const QString path = SessionProjectFile::templatePath();
        qCWarning(lcSession) << "The template" << path
                             << "could not be replaced:" << m_Project.writeError();
        // The project itself is saved; new sessions would start from an older template unseen.
        ModCommon::ShowMsg(
            text(sectionKey("TemplateNotSaved"), QStringLiteral("工程模板 %1 无法保存：%2"))
                .arg(path, m_Project.writeError()),
            win::vbExclamation, kTitle);
    }
    return true;
}

QString frmSession::ResolveFileName(const QString &name) const
{
    return m_Project.settings() ? m_Project.settings()->resolve(name) : name;
}

void frmSession::ApplyFormToConfig(ClsCompareCore &core)
{
    m_Fields.store(*m_Project.settings(), SSTab1->currentIndex());
    m_Project.settings()->applyToSides(*core.m_leftObj, *core.m_rightObj);
}

void frmSession::ApplyOptionToForm()
{
    showFields(m_Fields);
    const int page = m_Option->TabIndex();
    if (page == 0 || page == 1) SSTab1->setCurrentIndex(page);
}

bool frmSession::CheckCoreOptions(ClsCompareCore &core, bool blnShowDetail)
{
    return core.CheckOpt(blnShowDetail);
}

void frmSession::FillScriptList()
{
    CboScriptName->clear();
    ClsMap files;
    ModFile::ListFilesToMap(AppPathOrDefault() + QStringLiteral("Script/"), QStringLiteral("*.vbs"),
                            files);
    const ClsMap::Store &store = files.GetObject();
    for (int i = 0; i < store.count(); ++i) {
        QString folder;
        CboScriptName->addItem(ModFile::SplitFilePath(store.keyAt(i), folder));
    }
}

// ---------------------------------------------------------------------------------------------
// Sheet lists and workbooks

TSingleSideConfig *frmSession::engineSide(Side side) const
{
    return (isLeft(side) ? m_LeftSide : m_RightSide).get();
}

SessionSheetList *frmSession::sheetList(Side side) const
{
    return m_SheetLists[side].get();
}

bool frmSession::refreshSheets(Side side, bool tellMissing)
{
    TSingleSideConfig *config = engineSide(side);
    // The workbooks of a running comparison are not reopened under it.
    if (m_Busy || !config) return true;
    const QString name = m_Fields.text(SessionFields::field(side, SessionFields::File)).trimmed();
    if (name.isEmpty()) return true;
    config->setFileName(ResolveFileName(name));
    if (QFileInfo(config->FileName()).isFile()) {
        // The read lets the event loop run (with the main window's Cancel): this window is
        // not closed under it, and a Cancel of an earlier run is not meant for it.
        ModCompare::SetCancelCompare(false);
        ++m_Reading;
        config->RefreshWorkSheet2ListView(*sheetList(side));
        --m_Reading;
        return !ModCompare::IsCancelCompare();
    }
    // The sheets of a workbook that is not there would be taken for its sheets.
    sheetList(side)->clear();
    if (tellMissing) tell(SessionFields::notAFile(name, config->FileName()));
    return true;
}

void frmSession::CmdLeft_Refresh_Sheet_Click()
{
    refreshSheets(Side::Left);
}

void frmSession::CmdRight_Refresh_Sheet_Click()
{
    refreshSheets(Side::Right);
}

bool frmSession::RefreshSheetLists()
{
    return refreshSheets(Side::Left) && refreshSheets(Side::Right);
}

bool frmSession::SelectWorkbookFile(Side side)
{
    QString near = m_Fields.workbookFolder(*m_Project.settings());
    if (near.isEmpty()) near = UserFilesFolder();
    const QString path = ModFile::ShowOpenFileDialog(
        ModMain::WorkbookDialogFolder(near), kWorkbookFilter, QStringLiteral("打开文件"), 0, false);
    if (path.isEmpty()) return false;
    SetWorkbookName(side, path);
    engineSide(side)->CloseDoc();
    ModMain::RememberOpenPath(path);
    return true;
}

void frmSession::selectWorkbook(Side side)
{
    if (m_Busy || !engineSide(side)) return;
    if (SelectWorkbookFile(side)) refreshSheets(side);
}

void frmSession::FileBox_OLEDragDrop(QLineEdit *box, QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    const QMimeData *data = drop->mimeData();
    if (!data || !data->hasUrls()) {
        drop->ignore();
        return;
    }
    drop->acceptProposedAction();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return;
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).isDir()) return;
    box->setText(path);
}

void frmSession::SetWorkbookName(Side side, const QString &name)
{
    if (m_Fields.setText(SessionFields::field(side, SessionFields::File), name))
        showFields(m_Fields);
}

void frmSession::SwitchLeftRight()
{
    if (m_Busy) return;
    m_Fields.swapFiles();
    showFields(m_Fields);
    RefreshSheetLists();
}

// ---------------------------------------------------------------------------------------------
// Commands

void frmSession::SessionOption_Click()
{
    // The options are not changed under a running comparison.
    if (!m_Option || m_Busy) return;
    frmSessionOption::ShowModal(m_Option.get(), this);
}

void frmSession::tell(const SessionFields::Problem &problem)
{
    if (problem.page >= 0 && problem.pageFirst) SSTab1->setCurrentIndex(problem.page);
    ModCommon::ShowMsg(text(sectionKey(problem.key), problem.defaultText) + problem.detail,
                       problem.icon, kTitle);
    if (problem.page >= 0 && !problem.pageFirst) SSTab1->setCurrentIndex(problem.page);
    // A disabled box cannot take the focus: the control that disabled it takes it, so that the
    // user sees what to change.
    if (problem.field == SessionFields::NoField) return;
    const SessionFields::Field at = m_Fields.pointAt(problem.field);
    if (at != SessionFields::NoField) fieldControl(at)->setFocus();
}

bool frmSession::checkFields()
{
    using F = SessionFields;
    m_Fields.normalizeCommas();
    showFields(m_Fields);
    std::optional<F::Problem> problem;
    for (F::Field f : {F::LeftFile, F::RightFile})
        if (!problem) problem = m_Fields.CheckFileName(f, *m_Project.settings());
    for (F::Field f : F::kColumnFields)
        if (!problem) problem = m_Fields.CheckColumnText(f);
    if (!problem) {
        m_Option->SetSelected();
        problem = F::checkSheets(*m_Option);
    }
    if (problem) tell(*problem);
    return !problem;
}

bool frmSession::DoCompare(bool inDetail)
{
    SessionHost *main = m_Host;
    if (m_Busy || !m_Core || (main && main->IsBusy())) return false;
    if (!checkFields()) return false;
    ApplyFormToConfig(*m_Core);
    // The checks read both workbooks while the event loop runs.
    ++m_Reading;
    const bool checked = CheckCoreOptions(*m_Core, inDetail);
    --m_Reading;
    if (!checked) return false;
    if (const auto problem = SessionFields::checkScript(*m_Option)) {
        tell(*problem);
        return false;
    }
    m_Option->setCompareInDetail(inDetail);
    // A relative report folder lies beside the project, as its workbooks do; the project keeps
    // the folder as typed. A project never saved has no folder of its own: its reports go below
    // the user's report folder, not beside the program.
    const QString report =
        m_Fields.runReportPath(m_Project.hasOwnFile() ? m_Project.folder() : ModPub::GetTempDir());
    if (!report.isEmpty()) m_Option->setReportPath(report);
    m_RunReportPath = m_Option->ReportPath();
    m_Core->CompareSheetEntry(inDetail);
    if (m_Option) m_Option->setReportPath(m_Fields.text(SessionFields::ReportPath));
    return true;
}

void frmSession::CmdCompare_Click()
{
    if (const auto problem = m_Fields.checkReportKind())
        tell(*problem);
    else
        DoCompare(false);
}

void frmSession::CmdCompareDetail_Click()
{
    if (!DoCompare(true)) return;
    // Without the difference view the pairs were compared and nothing was shown: say so, and
    // where the text reports are.
    if (!(m_Host && m_Host->DetailView()) && m_Option)
        ModCommon::ShowMsg(
            text(sectionKey("DetailViewUnavailable"),
                 QStringLiteral("详细比较窗口尚不可用。比较已经结束，文本报告在文件夹"
                                "中：")) +
                QStringLiteral("\r\n") + m_RunReportPath,
            win::vbExclamation, kTitle);
}

// ---------------------------------------------------------------------------------------------
// Language

void frmSession::SwitchLanguage()
{
    m_Language = std::make_unique<ClsLanguage>();
    m_Language->Init();
    m_Language->SkipControls(
        {QStringLiteral("CmdLeft_Refresh_Sheet"), QStringLiteral("CmdRight_Refresh_Sheet"),
         QStringLiteral("CmdLeftSelectFile"), QStringLiteral("CmdRightSelectFile")});
    m_Language->SkipControlByName(QStringLiteral("OptCompareMethod"));
    m_Language->SkipControlByName(QStringLiteral("ChkCompareContent"));
    // Its caption is the report-workbook box standing in the caption's row.
    m_Language->SkipControlByName(QStringLiteral("FrameXlsReport"));
    m_Language->LoadLanguageOfForm(m_Controls.form());
    loadTexts(*m_Language);

    m_Layout.fitCaptions();
    updateMinimumSize();
    Form_Resize();
}

// ---------------------------------------------------------------------------------------------
// Layout

void frmSession::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame's border changes as it is maximized and restored.
    updateMinimumSize();
    Form_Resize();
}

void frmSession::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame around the window is known now.
    updateMinimumSize();
    if (m_Sized) return;
    m_Sized = true;
    // A new window opens at the size its whole layout needs; where the main window's session
    // area has less room than that, it takes all the room there is. The window is sized here,
    // at its first showing, for every way it opens: the area may not have its final size
    // before then (a window opened while the main window loads).
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized()) return;
    const QSize room = area->viewport()->size();
    const QSize wanted = frame->sizeHint();
    if (room.width() >= wanted.width() && room.height() >= wanted.height()) {
        frame->resize(wanted);
        if (!QRect(QPoint(), room).contains(frame->geometry())) frame->move(0, 0);
    } else {
        frame->showMaximized();
    }
}

void frmSession::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateMinimumSize();
}

QSize frmSession::sizeHint() const
{
    return SessionLayout(this, *this).sizeHint();
}

QSize frmSession::minimumSizeHint() const
{
    return SessionLayout(this, *this).minimumSizeHint().value_or(QWidget::minimumSizeHint());
}

void frmSession::updateMinimumSize()
{
    SessionLayout::holdMinimumSize(this, *this);
}

void frmSession::Form_Resize()
{
    SessionLayout(this, *this).apply();
}

// ---------------------------------------------------------------------------------------------
// Activation, busy state and closing

void frmSession::Form_Activate()
{
    SessionHost *main = m_Host;
    if (main) main->SubWindowActiveted(this);
    if (m_FirstActivated || m_Unloaded || !m_Option) return;
    m_FirstActivated = true;
    const bool read = RefreshSheetLists();
    if (m_Unloaded || !m_Option) return;
    // Exactly the selection the project stored: a side that stored none has no sheet selected,
    // so that a run asks for one rather than comparing a sheet nobody chose.
    m_Option->ShowSelected();
    // The automatic comparison of "/A" starts once the window is in place and the main window
    // has filled in what it opened the window with; not after the user cancelled the reading.
    if (main && main->AutoRun() && read) QTimer::singleShot(0, this, [this] { AutoRunWhenIdle(); });
}

void frmSession::AutoRunWhenIdle()
{
    if (m_Unloaded || !m_Core) return;
    SessionHost *main = m_Host;
    if (m_Busy || (main && main->IsBusy())) {
        // Another session's comparison runs: this one starts after it.
        QTimer::singleShot(250, this, [this] { AutoRunWhenIdle(); });
        return;
    }
    // A workbook that could not be read has said why; comparing would only add a vaguer
    // message over it (no sheet to compare).
    for (const TSingleSideConfig *side : {m_LeftSide.get(), m_RightSide.get()})
        if (side && side->ReadFailed()) return;
    CmdCompare_Click();
}

void frmSession::MainWindowBusy(bool busy)
{
    m_Busy = busy;
    for (QWidget *w : std::initializer_list<QWidget *>{
             CmdCompare, CmdCompareDetail, CmdLeftSelectFile, CmdRightSelectFile,
             CmdLeft_Refresh_Sheet, CmdRight_Refresh_Sheet})
        w->setEnabled(!busy);
}

bool frmSession::CloseWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) return frame->close();
    return close();
}

void frmSession::closeEvent(QCloseEvent *event)
{
    if (m_Unloaded) {
        event->accept();
        return;
    }
    // A running comparison or a workbook being read uses this window's engine: offer to
    // cancel it, and close once it has unwound.
    SessionHost *main = m_Host;
    if (main && (m_Reading > 0 || main->IsRunning(this))) {
        QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
        main->QueryCloseWhileBusy(frame ? frame : this);
        event->ignore();
        return;
    }
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    m_Unloaded = true;
    Form_Unload();
    event->accept();
}

bool frmSession::Form_QueryUnload()
{
    if (!m_Project.isUntitled() && ModFile::FileExists(m_Project.name())) {
        // A saved project is saved again silently; a save that fails asks what to do.
        if (Save2IniFile(m_Project.name())) return false;
        return QuerySaveFailed();
    }
    return closeAnswered(ModCommon::ShowMsg(
        text(sectionKey("SaveProjectPrompt"), QStringLiteral("是否保存工程文件?")),
        win::vbYesNoCancel + win::vbQuestion, windowTitle()));
}

bool frmSession::closeAnswered(int answer)
{
    bool cancel = false;
    if (answer == win::vbYes) {
        const QString old = m_Project.name();
        SessionHost *main = m_Host;
        const QString path = main ? main->SaveFileOf(this) : QString();
        if (path.isEmpty()) {
            cancel = true;
        } else {
            main->AddToRecentFile(path);
            main->FileClosed(old);
        }
    } else if (answer == win::vbNo) {
        m_Loaded = false;
    } else {
        cancel = true;
    }
    g_CloseCancelled = cancel;
    return cancel;
}

bool frmSession::QuerySaveFailed()
{
    SessionHost *main = m_Host;
    QString failed = QStringLiteral("保存文件失败，文件可能是只读或者被打开! ");
    if (main) failed = main->MainWindowText(QStringLiteral("SaveFailedPrompt"), failed);
    if (!SaveError().isEmpty()) failed += QStringLiteral("\r\n") + SaveError();
    return closeAnswered(ModCommon::ShowMsg(
        failed + QStringLiteral("\r\nFilename=") + m_Project.name() + QStringLiteral("\r\n") +
            text(sectionKey("SaveFailedAtClosePrompt"),
                 QStringLiteral("是否另存为其他文件？选择“否”将放弃修改并关闭。")),
        win::vbYesNoCancel + win::vbExclamation, windowTitle()));
}

void frmSession::Form_Unload()
{
    m_Language.reset();
    if (m_Core) {
        ApplyFormToConfig(*m_Core);
        m_Core->ExcelWndUnloaded();
    }
    if (SessionHost *main = m_Host) main->FileClosed(m_Project.name());
    SaveToIniFile();
    if (m_Core) m_Core->Destroy();
    m_Core.reset();
    m_LeftSide.reset();
    m_RightSide.reset();
    m_Option.reset();
    m_ChkGroup.reset();
    m_Project.close();
}

// ---------------------------------------------------------------------------------------------
// Events

bool frmSession::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == TxtLeftFileName || box == txtRightFileName)) {
        // The file boxes take a dropped file's path, never dropped text.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (drag->mimeData() && drag->mimeData()->hasUrls())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop:
            FileBox_OLEDragDrop(box, event);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
