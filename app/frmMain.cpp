#include "app/frmMain.h"

#include "app/FileDropFilter.h"
#include "app/MainWindowPlacement.h"
#include "app/ModMain.h"
#include "app/SessionTiling.h"
#include "app/frmAbout.h"
#include "app/frmLanguage.h"
#include "app/frmOption.h"
#include "app/frmScript.h"
#include "app/frmSession.h"
#include "core/ClsIni.h"
#include "core/FailureText.h"
#include "core/ModCommon.h"
#include "core/ModFile.h"
#include "core/ProcessGlobals.h"
#include "core/Twips.h"
#include "platform/ini/ProfileBatch.h"
#include "platform/shell/ShellExecute.h"
#include "platform/win/dialogs/FileDialog.h"
#include "platform/win/dialogs/MessageBox.h"
#include "platform/win/dialogs/QtTranslations.h"
#include "ui/ClsSplitWnd.h"
#include "ui/ProductIcon.h"
#include "ui/TwipsGeometry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

Q_LOGGING_CATEGORY(lcStartup, "quorva.startup", QtInfoMsg)

namespace {

const QString kSection = QStringLiteral("frmMain");
const QString kTitle = QStringLiteral("Quorva");

// Design sizes in twips: the project pane and the bar beside it, Cancel, the progress bar.
const int kProjectPaneWidth = 2400, kSplitWidth = 50, kCancelWidth = 900, kProgressWidth = 3000;

// The project list keeps each entry's key (the project-file name) and the window it stands for.
const int KeyRole = Qt::UserRole;
const int WindowRole = Qt::UserRole + 1;

// The commands that need a session window, and those that start, open or close one.
const char *const kSessionCommands[] = {"tlbSave",          "tlbSwitch",         "mnuFileSave",
                                        "mnuFileSaveAs",    "MnuFileClose",      "MnuFileCloseAll",
                                        "mnuSessionOption", "mnuSwitchLeftRight"};
const char *const kIdleCommands[] = {"tlbNew", "tlbOpen", "mnuFileNew", "mnuFileOpen",
                                     "MnuWindowCloseAll"};

// The toolbar's buttons: key, picture (images 1-4 of ImageListMain) and built-in tool-tip.
const struct ToolbarButton
{
    const char *key;
    QStyle::StandardPixmap picture;
    const char *tip;
} kToolbar[] = {{"tlbNew", QStyle::SP_FileIcon, "新建工程"},
                {"tlbOpen", QStyle::SP_DialogOpenButton, "打开工程"},
                {"tlbSave", QStyle::SP_DialogSaveButton, "保存工程"},
                {"tlbSwitch", QStyle::SP_BrowserReload, "交换左右"}};

} // namespace

frmMain::frmMain(CompareViewSeam *view, QWidget *parent)
    : QMainWindow(parent), m_Sessions(std::make_unique<MainSessions>(view)), m_Controls(this)
{
    setObjectName(kSection);
    setWindowTitle(kTitle);
    setWindowIcon(ProductIcon::icon());
    setAcceptDrops(true);

    buildControls();
    buildBars();
    buildMenus();
    buildToolbar();
    connectSessions();
    m_SplitWnd = std::make_unique<ClsSplitWnd>();
    connect(m_SplitWnd.get(), &ClsSplitWnd::Resize, this, [this] { layoutClientArea(); });

    MainWindowPlacement::FirstStart(this);
}

frmMain::~frmMain()
{
    // The session windows go first, while their host and this window are whole; the area's
    // news of its active window going with them is not for this window any more.
    disconnect(MDIClient, nullptr, this, nullptr);
    delete MDIClient;
}

void frmMain::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(m_client);
    using T = FormTemplate;
    const auto column = [](int left, int width) { return QRect(left, 0, width, 3000); };
    const QRect pane = column(0, kProjectPaneWidth), bar = column(pane.width(), kSplitWidth),
                sessions = column(bar.right() + 1, 7150);
    const FormLayout::Units twips = TwipsGeometry::layoutUnits();
    m_Layout = std::make_unique<FormLayout>(m_client, QSize(9600, 3000), twips);
    m_Layout->build({
        T::control(Picture1, "Picture1", nullptr, pane).stretchBottom(),
        T::control(Splitter, "Splitter", nullptr, bar).stretchBottom().followX("Picture1"),
        T::control(MDIClient, "MDIClient", nullptr, sessions).stretchRight().stretchBottom(),
    });
    m_InPane = std::make_unique<FormLayout>(Picture1, pane.size(), twips);
    m_InPane->build(
        {T::control(ListView1, "ListView1", nullptr, pane).stretchRight().stretchBottom()});
    ListView1->setColumnCount(1);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setHeaderLabel(QStringLiteral("工程列表"));
    ListView1->header()->setStretchLastSection(false);
    ListView1->viewport()->setAcceptDrops(true);
    auto *drops = new FileDropFilter(this);
    drops->watch(this);
    drops->watch(ListView1->viewport());
    connect(drops, &FileDropFilter::dropped, this, [this](const QMimeData *d) { OLEDragDrop(d); });
    connect(ListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { ListView1_Click(item); });
    connect(ListView1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { ListView1_Click(item); });
    Splitter->setAutoFillBackground(true);
    // Session windows are never made smaller than their layout needs: the area scrolls to what
    // it cannot show.
    MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(MDIClient, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *w) { onSubWindowActivated(w); });

    m_client->installEventFilter(this);
    Picture1->installEventFilter(this);
}

void frmMain::buildBars()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    PicStatus = new QWidget(StatusBar1);
    PicStatus->setObjectName(QStringLiteral("PicStatus"));
    CmdCancel = new QPushButton(QStringLiteral("取消(&C)"), PicStatus);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->hide();
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    StatusBar1->addWidget(PicStatus);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setFixedWidth(Twips::toPixels(kProgressWidth));
    ProgressBar1->hide();
    StatusBar1->addWidget(ProgressBar1);
    LblStatus = new QLabel(StatusBar1);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar1->addWidget(LblStatus, 1);

    ToolbarMain = new QToolBar(QStringLiteral("ToolbarMain"), this);
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    ToolbarMain->setMovable(false);
    ToolbarMain->setFloatable(false);
    ToolbarMain->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolbarMain->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, ToolbarMain);

    // The language texts walk the controls in the design's order.
    for (QObject *c :
         std::initializer_list<QObject *>{PicStatus, CmdCancel, Splitter, StatusBar1, Picture1,
                                          ListView1, ProgressBar1, ToolbarMain})
        m_Controls.add(c);
}

void frmMain::buildMenus()
{
    // The menus in the design's order: a top-level menu, then its items; separators are named
    // "...Line..."; the recent-file submenu holds the control array mnuFileRecentFile.
    enum Kind { Menu, Item, Line, Submenu, RecentItem };
    const struct
    {
        Kind kind;
        const char *name;
        const char *caption;
        void (frmMain::*command)();
    } rows[] = {
        {Menu, "mnuFile", "文件(&F)", nullptr},
        {Item, "mnuFileNew", "新建(&N)", &frmMain::mnuFileNew_Click},
        {Item, "mnuFileOpen", "打开(&O)", &frmMain::mnuFileOpen_Click},
        {Item, "mnuFileSave", "保存(&S)", &frmMain::mnuFileSave_Click},
        {Item, "mnuFileSaveAs", "另存为(&A)", &frmMain::mnuFileSaveAs_Click},
        {Item, "MnuFileClose", "关闭(&C)", &frmMain::MnuFileClose_Click},
        {Item, "MnuFileCloseAll", "全部关闭(&L)", &frmMain::MnuFileCloseAll_Click},
        {Line, "mnuFileLine2", nullptr, nullptr},
        {Submenu, "mnuFileRecent", "最近文件列表(&R)", nullptr},
        {RecentItem, "mnuFileRecentFile", "无", nullptr},
        {Line, "mnuFileLine3", nullptr, nullptr},
        {Item, "mnuFileQuit", "退出(&X)", &frmMain::mnuFileQuit_Click},
        {Menu, "MenuItemIZiliao", "视图(&V)", nullptr},
        {Item, "mnuShowProjectWnd", "显示工程窗口(&R)", &frmMain::mnuShowProjectWnd_Click},
        {Menu, "mnuSession", "会话(&S)", nullptr},
        {Item, "mnuSessionOption", "会话选项", &frmMain::mnuSessionOption_Click},
        {Item, "mnuSwitchLeftRight", "交换左右", &frmMain::mnuSwitchLeftRight_Click},
        {Menu, "mnuTools", "工具(&T)", nullptr},
        {Item, "mnuOption", "选项", &frmMain::mnuOption_Click},
        {Item, "mnuLanguage", "Language", &frmMain::mnuLanguage_Click},
        {Menu, "mnuAdvance", "高级(&A)", nullptr},
        {Item, "mnuScript", "脚本", &frmMain::mnuScript_Click},
        {Menu, "MnuWindows", "窗口(&W)", nullptr},
        {Item, "mnuWindowCascade", "层叠(&C)", &frmMain::mnuWindowCascade_Click},
        {Item, "mnuWindowTileHorizontal", "横向平铺(&H)", &frmMain::mnuWindowTileHorizontal_Click},
        {Item, "mnuWindowTileVertical", "纵向平铺(&V)", &frmMain::mnuWindowTileVertical_Click},
        {Item, "mnuWindowMaximizeAll", "全部最大化", &frmMain::mnuWindowMaximizeAll_Click},
        {Line, "MnuWindowLine0", nullptr, nullptr},
        {Item, "MnuWindowCloseAll", "全部关闭(&L)", &frmMain::MnuFileCloseAll_Click},
        {Menu, "menuhelp", "帮助(&H)", nullptr},
        {Item, "mnuUseHelp", "帮助主题(&H)", &frmMain::mnuUseHelp_Click},
        {Item, "mnuAbout", "关于(&A)", &frmMain::mnuAbout_Click},
    };
    QMenu *menu = nullptr;
    for (const auto &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        QObject *control = nullptr;
        if (row.kind == Menu || row.kind == Submenu) {
            QMenu *m = row.kind == Menu ? menuBar()->addMenu(caption) : menu->addMenu(caption);
            if (row.kind == Menu)
                menu = m;
            else
                mnuFileRecent = m;
            control = m;
        } else if (row.kind == Line) {
            control = menu->addSeparator();
        } else if (row.kind == RecentItem) {
            QAction *a = mnuFileRecent->addAction(caption);
            a->setObjectName(name);
            m_Controls.add(a, 0);
            connect(a, &QAction::triggered, this, [this] { mnuFileRecentFile_Click(0); });
            mnuFileRecentFile.append(a);
            continue;
        } else {
            QAction *a = menu->addAction(caption);
            connect(a, &QAction::triggered, this, [this, c = row.command] { (this->*c)(); });
            control = a;
        }
        control->setObjectName(name);
        m_Controls.add(control);
    }
    mnuShowProjectWnd = findChild<QAction *>(QStringLiteral("mnuShowProjectWnd"));
    mnuShowProjectWnd->setCheckable(true);
    mnuShowProjectWnd->setChecked(true);
}

void frmMain::buildToolbar()
{
    for (const ToolbarButton &b : kToolbar) {
        ImageListMain.append(QApplication::style()->standardIcon(b.picture));
        ToolbarMain->addAction(QString::fromLatin1(b.key))
            ->setObjectName(QString::fromLatin1(b.key));
    }
    ToolbarMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(ToolbarMain, &QToolBar::actionTriggered, this,
            [this](QAction *a) { ToolbarMain_ButtonClick(a->objectName()); });
}

void frmMain::connectSessions()
{
    MainSessions *s = m_Sessions.get();
    s->setSessionArea(MDIClient);
    s->setProgressBar(ProgressBar1);
    connect(s, &MainSessions::commandStatesChanged, this, [this] { UpdateCommandStates(); });
    connect(s, &MainSessions::cancelOffered, CmdCancel, &QWidget::setVisible);
    connect(s, &MainSessions::statusTextChanged, this,
            [this](const QString &t) { ShowStatusText(t); });
    connect(s, &MainSessions::projectListChanged, this, [this] { showProjectList(); });
    connect(s, &MainSessions::recentMenuChanged, this, [this] { RefreshRecentFileMenu(); });
    connect(s, &MainSessions::progressWanted, this, [this] { showForProgress(); });
}

QString frmMain::text(const QString &key, const char *defaultText)
{
    return m_Language.ReadString(kSection, key, QString::fromUtf8(defaultText));
}

void frmMain::applyToolTips()
{
    for (const ToolbarButton &b : kToolbar)
        findChild<QAction *>(QString::fromLatin1(b.key))
            ->setToolTip(text(QString::fromLatin1(b.key) + QStringLiteral("ToolTip"), b.tip));
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void frmMain::MDIForm_Load()
{
    if (m_Loaded) return;
    m_Loaded = true;

    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Sessions->RefreshRecentFileMenu();

    const QString cmd = ModMain::CommandLine();
    qCDebug(lcStartup).noquote() << QStringLiteral("Quorva para:") + cmd;
    m_Sessions->ApplyCommandLine(cmd);

    MainWindowPlacement::Restore(this, SettingsIni());

    const bool showPane =
        SettingsIni().ReadNum(kSection, QStringLiteral("ShowProjectWindow"), 1) != 0;
    Picture1->setVisible(showPane);
    mnuShowProjectWnd->setChecked(showPane);

    // The session area is the right pane, so that it follows the bar while it is dragged.
    m_SplitWnd->Initialize(Splitter, Picture1, MDIClient);
    m_SplitWnd->setSplitWidth(kSplitWidth);
    Form_Resize();

    for (int i = 0; i < 4; ++i)
        ToolbarMain->actions().at(i)->setIcon(ImageListMain.at(i));
    applyToolTips();

    UpdateCommandStates();

    m_Language.SkipControlByName(QStringLiteral("mnuFileRecentFile"));
    OnLanguageChanged();

    placeCancelButton();

    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    ListView1->setPalette(palette);
}

void frmMain::showForProgress()
{
    // Shown at its stored place when it is still loading (a session it starts with reads a
    // large workbook), rather than staying out of sight until the read has ended.
    if (isVisible() || m_Unloaded) return;
    MainWindowPlacement::Restore(this, SettingsIni());
    show();
}

void frmMain::placeCancelButton()
{
    const int height = std::max(StatusBar1->sizeHint().height(), CmdCancel->sizeHint().height());
    // At least as wide as its caption needs.
    const int width = std::max(Twips::toPixels(kCancelWidth), CmdCancel->sizeHint().width());
    PicStatus->setFixedSize(width, height);
    CmdCancel->setGeometry(0, 0, width, height);
}

void frmMain::MDIForm_Unload()
{
    m_Unloaded = true;
    m_Sessions->Unloaded();
    m_Sessions->SaveRecentFileList();
    ClsIni &ini = SettingsIni();
    MainWindowPlacement::Save(this, ini);
    ini.WriteNum(kSection, QStringLiteral("ShowProjectWindow"), Picture1->isHidden() ? 0 : -1);
    m_SplitWnd.reset();
    ModMain::SaveSettingsOnExit();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_Unloaded) {
        event->accept();
        return;
    }
    if (m_Sessions->IsBusy()) {
        m_Sessions->QueryCloseWhileBusy(this);
        event->ignore();
        return;
    }
    // The sessions to reopen at the next start. A refused close leaves the program running;
    // the list holds the windows as they are then.
    bool refused = false;
    const QStringList open = m_Sessions->CloseForExit(refused);
    // Everything written to the settings file at closing is one replace of it: another Quorva
    // closing at the same time leaves its whole lists or these, never a mixture.
    const QString settingsFile = SettingsIni().IniFileName();
    win::ProfileBatch batch(settingsFile);
    m_Sessions->SaveOpenSessionList(open);
    if (refused) {
        batch.commit();
        event->ignore();
        return;
    }
    // The texts of the language in use: the unload releases the options that name it.
    ClsLanguage language;
    MDIForm_Unload();
    if (!batch.commit()) {
        qCWarning(lcStartup) << "The settings could not be saved:" << batch.errorString();
        // A settings file made read-only is kept so on purpose; anything else (a full disk)
        // would lose the window's place, the recent files and the options unseen.
        if (!ModFile::IsFileReadOnly(settingsFile))
            ModCommon::ShowMsg(
                language
                    .ReadString(kSection, QStringLiteral("SettingsNotSaved"),
                                QStringLiteral("设置文件 %1 无法保存：%2"))
                    .arg(settingsFile, batch.systemError() != 0
                                           ? FailureText::systemReason(batch.systemError())
                                           : FailureText::reason(FailureCause(), settingsFile)),
                win::vbExclamation, kTitle);
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Layout

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == Picture1 && event->type() == QEvent::Resize) {
        Picture1_Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::Form_Resize()
{
    if (!m_SplitWnd) return;
    const int paneWidth = Picture1->width();
    m_Layout->apply();
    // The rules know the pane's design width: it keeps the width the bar was dragged to, the
    // split window puts the bar beside it, and a hidden pane leaves the area to the sessions.
    Picture1->resize(paneWidth, Picture1->height());
    m_SplitWnd->setWidth(TwipsGeometry::width(m_client));
    m_SplitWnd->setHeight(TwipsGeometry::height(m_client));
    m_SplitWnd->OnParentResize();
    layoutClientArea();
}

void frmMain::layoutClientArea()
{
    const int width = m_client->width();
    Splitter->setVisible(!Picture1->isHidden());
    const int x = Picture1->isHidden() ? 0 : std::min(Splitter->geometry().right() + 1, width);
    MDIClient->setGeometry(x, 0, width - x, m_client->height());
}

void frmMain::Picture1_Resize()
{
    m_InPane->apply();
    // The column fills the list, inside its frame, so that no horizontal scroll bar appears.
    const int inside = ListView1->width() - 2 * ListView1->frameWidth();
    ListView1->setColumnWidth(0, std::max(0, inside - Twips::toPixels(10)));
}

// ---------------------------------------------------------------------------------------------
// What the sessions say

void frmMain::ShowStatusText(const QString &text)
{
    // Selectable, so that a path can be copied; it stays until the next.
    LblStatus->setText(text);
    LblStatus->setToolTip(text);
}

void frmMain::UpdateCommandStates()
{
    const bool idle = !m_Sessions->IsBusy();
    const bool enabled = idle && !m_Sessions->SessionWindows().isEmpty();
    for (const char *name : kSessionCommands)
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(enabled);
    // While a comparison runs no session may be started, opened or closed.
    for (const char *name : kIdleCommands)
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(idle);
    mnuFileRecent->menuAction()->setEnabled(idle);
}

void frmMain::showProjectList()
{
    const QList<MainSessions::ProjectEntry> entries = m_Sessions->ProjectEntries();
    ListView1->clear();
    for (const MainSessions::ProjectEntry &e : entries) {
        QString folder;
        auto *item = new QTreeWidgetItem(QStringList{ModFile::SplitFilePath(e.key, folder)});
        item->setData(0, KeyRole, e.key);
        if (e.windowId) item->setData(0, WindowRole, e.windowId);
        ListView1->addTopLevelItem(item);
    }
    if (QTreeWidgetItem *current = ListView1->topLevelItem(m_Sessions->CurrentEntry()))
        ListView1->setCurrentItem(current);
}

void frmMain::RefreshRecentFileMenu()
{
    while (mnuFileRecentFile.size() > 1)
        delete mnuFileRecentFile.takeLast();
    const QStringList files = m_Sessions->RecentFiles();
    QAction *first = mnuFileRecentFile.first();
    if (files.isEmpty()) {
        first->setText(text("NoRecentFile", "无"));
        first->setEnabled(false);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        QAction *item = first;
        if (i > 0) {
            item = mnuFileRecent->addAction(QString());
            item->setObjectName(QStringLiteral("mnuFileRecentFile"));
            connect(item, &QAction::triggered, this, [this, i] { mnuFileRecentFile_Click(i); });
            mnuFileRecentFile.append(item);
        }
        item->setText(RecentProjects::RecentFileCaption(i, files.at(i)));
        item->setEnabled(true);
    }
}

void frmMain::OnLanguageChanged()
{
    win::QtTranslations::installFor(CurrentOptions().LanguageFileName());
    m_Language.Init();
    m_Language.LoadLanguageOfForm(m_Controls.form());
    ListView1->setHeaderLabel(text("ProjectList", "工程列表"));
    applyToolTips();
    m_Sessions->OnLanguageChanged();
    if (m_Sessions->RecentFiles().isEmpty() && !mnuFileRecentFile.isEmpty()) {
        mnuFileRecentFile.first()->setText(text("NoRecentFile", "无"));
        mnuFileRecentFile.first()->setEnabled(false);
    }
    placeCancelButton();
}

void frmMain::onSubWindowActivated(QMdiSubWindow *window)
{
    // The area reports its own deactivation (null) and the re-activation of the same window
    // when the program regains the focus; a session window is activated only when it becomes
    // the active one among the others.
    auto *frm = window ? qobject_cast<frmSession *>(window->widget()) : nullptr;
    if (!frm || frm == m_LastActivated) return;
    m_LastActivated = frm;
    frm->Form_Activate();
}

// ---------------------------------------------------------------------------------------------
// Commands

void frmMain::mnuFileNew_Click()
{
    m_Sessions->OpenSessionWindow(QString());
}

void frmMain::mnuFileOpen_Click()
{
    m_Sessions->OpenProjectWithDialog();
}

void frmMain::mnuFileSave_Click()
{
    m_Sessions->SaveActiveProject();
}

void frmMain::mnuFileSaveAs_Click()
{
    m_Sessions->SaveActiveProjectAs();
}

void frmMain::MnuFileClose_Click()
{
    if (m_Sessions->IsBusy()) return;
    if (frmSession *frm = m_Sessions->ActiveSessionWindow()) m_Sessions->CloseWindow(frm);
}

void frmMain::MnuFileCloseAll_Click()
{
    m_Sessions->CloseAll();
}

void frmMain::mnuFileRecentFile_Click(int index)
{
    if (index < 0 || index >= mnuFileRecentFile.size()) return;
    m_Sessions->OpenRecentFile(RecentProjects::RecentFilePath(mnuFileRecentFile.at(index)->text()));
}

void frmMain::mnuFileQuit_Click()
{
    close();
}

void frmMain::mnuShowProjectWnd_Click()
{
    Picture1->setVisible(Picture1->isHidden());
    mnuShowProjectWnd->setChecked(!Picture1->isHidden());
    Form_Resize();
}

void frmMain::mnuSessionOption_Click()
{
    if (frmSession *frm = m_Sessions->ActiveSessionWindow()) frm->SessionOption_Click();
}

void frmMain::mnuSwitchLeftRight_Click()
{
    if (m_Sessions->IsBusy()) return;
    if (frmSession *frm = m_Sessions->ActiveSessionWindow()) frm->SwitchLeftRight();
}

void frmMain::mnuOption_Click()
{
    frmOption::ShowModal(this);
}

void frmMain::mnuLanguage_Click()
{
    connect(frmLanguage::ShowModal(this), &frmLanguage::languageChosen, this,
            &frmMain::OnLanguageChanged);
}

void frmMain::mnuScript_Click()
{
    frmScript::ShowModal(this);
}

void frmMain::mnuAbout_Click()
{
    frmAbout::ShowModal(this);
}

void frmMain::Arrange(int arrangement)
{
    SessionTiling::Arrange(MDIClient, arrangement);
}

void frmMain::mnuWindowMaximizeAll_Click()
{
    for (frmSession *frm : m_Sessions->SessionWindows())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(frm->parentWidget())) sub->showMaximized();
}

void frmMain::mnuUseHelp_Click()
{
    // A page of HTML, which every desktop can show.
    const QString help = g_AppPath + QStringLiteral("Quorva.html");
    if (!ModFile::FileExists(help)) {
        ModCommon::ShowMsg(text("HelpNotFound", "无法打开帮助文件：") + QStringLiteral("\r\n") +
                               help,
                           win::vbExclamation, kTitle);
        return;
    }
    const QString notOpened =
        text("HelpNotOpened", "桌面上没有能打开帮助文件的程序，请用浏览器打开它：");
    shell::ShellOpen(help, [notOpened, help] {
        ModCommon::ShowMsg(notOpened + QStringLiteral("\r\n") + help, win::vbExclamation, kTitle);
    });
}

void frmMain::CmdCancel_Click()
{
    m_Sessions->CancelCompare();
}

void frmMain::ToolbarMain_ButtonClick(const QString &key)
{
    if (key == QLatin1String("tlbNew"))
        mnuFileNew_Click();
    else if (key == QLatin1String("tlbOpen"))
        mnuFileOpen_Click();
    else if (key == QLatin1String("tlbSave"))
        mnuFileSave_Click();
    else if (key == QLatin1String("tlbSwitch"))
        mnuSwitchLeftRight_Click();
}

void frmMain::ListView1_Click(QTreeWidgetItem *item)
{
    if (item) m_Sessions->ActivateEntry(ListView1->indexOfTopLevelItem(item));
}

// ---------------------------------------------------------------------------------------------
// Drops

void frmMain::OLEDragDrop(const QMimeData *data)
{
    if (!data || !data->hasUrls()) return;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return;
    const QString path = urls.first().toLocalFile();
    if (ModMain::GetFileKind(path) == 1) m_Sessions->OpenSessionWindow(path);
}
