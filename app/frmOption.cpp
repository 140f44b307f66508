#include "app/frmOption.h"

#include "core/ModCommon.h"
#include "core/ModContextMenu.h"
#include "core/ProcessGlobals.h"
#include "core/Twips.h"
#include "core/modRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/win/dialogs/MessageBox.h"
#include "platform/win/formtemplate/FormTemplate.h"
#include "ui/CheckValue.h"
#include "ui/ClsOptionTab.h"
#include "ui/ClsVbTab.h"
#include "ui/ModVbControls.h"
#include "ui/ModalDialog.h"
#include "ui/TwipsGeometry.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("frmOption");
const QString kTitle = QStringLiteral("Quorva");

// The tree's smallest size, in twips: a few pages' names.
const int kTreeLeast = 1500;

bool handlerKeyExists()
{
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, QString::fromLatin1(ModContextMenu::HandlerKey),
                          0, win::KEY_READ, &key) != win::ERROR_SUCCESS)
        return false;
    win::RegCloseKey(key);
    return true;
}

QString handlerKeyPath()
{
    return QStringLiteral("HKEY_CLASSES_ROOT\\") + QString::fromLatin1(ModContextMenu::HandlerKey);
}

} // namespace

frmOption::frmOption(QWidget *owner) : QDialog(owner), m_Controls(this)
{
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("选项"));

    // At the design size the rules give the tree 30 % of the outer width and the page the rest
    // but 420 twips; the buttons stand under the page, right-aligned with it, level with the
    // tree's bottom.
    using T = FormTemplate;
    m_Layout.build(
        {T::control(TreeView1, "TreeView1", nullptr, {120, 180, 2196, 4460})
             .stretchRight(0.3)
             .stretchBottom()
             .smallest(kTreeLeast, kTreeLeast),
         T::control(frameOwner, "frameOwner", nullptr, {2436, 180, 4704, 3660})
             .followX("TreeView1")
             .stretchRight(0.7)
             .stretchBottom(),
         T::control(frameGeneral, "frameGeneral"),
         // The entry goes into the desktop's file manager, which Chinese desktops call
         // "文件管理器"; the language keys keep their names ("Explorer", "chkContextMenu").
         T::control(chkContextMenu, "chkContextMenu", "在文件管理器中显示上下文菜单", {},
                    "frameGeneral"),
         T::control(cmdOK, "cmdOK", "确定", {4620, 4265, 1200, 375})
             .keepBottom()
             .followX("CmdCancel"),
         T::control(CmdCancel, "CmdCancel", "取消", {5940, 4265, 1200, 375})
             .keepRight()
             .keepBottom()},
        [this](QWidget *w, int) { m_Controls.add(w); });
    ClsOptionTab::SetUpPageTree(TreeView1,
                                [this](QTreeWidgetItem *node) { TreeView1_NodeClick(node); });
    frameGeneral->setFrameShape(QFrame::StyledPanel);
    frameGeneral->hide();
    auto *page = new QVBoxLayout(frameGeneral);
    page->addWidget(chkContextMenu);
    page->addStretch(1);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

    Form_Load();
    resize(m_Layout.sizeHint());
}

void frmOption::ShowModal(QWidget *owner)
{
    ModalDialog::show(new frmOption(owner));
}

QString frmOption::text(const QString &key, const QString &defaultText)
{
    return m_Language.text(key, defaultText);
}

void frmOption::Form_Load()
{
    m_Language.load();
    CheckValue::setValue(chkContextMenu,
                         ModVbControls::BoolToCheckValue(CurrentOptions().ContextMenu()));

    m_OptionTab.AddSons({frameGeneral});
    m_OptionTab.SetFather(frameOwner);

    auto *node = new QTreeWidgetItem(
        QStringList{text(QStringLiteral("Explorer"), QStringLiteral("文件管理器"))});
    node->setData(0, Qt::UserRole, frameGeneral->objectName());
    TreeView1->addTopLevelItem(node);
    TreeView1->setCurrentItem(node);
    TreeView1_NodeClick(node);

    ClsVbTab tab;
    tab.AddSons({TreeView1, chkContextMenu, cmdOK, CmdCancel});
    m_Layout.fitCaptions();
    // The page shows its whole content.
    m_Layout.setSmallest(frameOwner,
                         QSizeF(Twips::fromPixels(frameGeneral->minimumSizeHint().width()),
                                Twips::fromPixels(frameGeneral->minimumSizeHint().height())));
    Form_Resize();
}

void frmOption::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    TreeView1->setFocus();
}

void frmOption::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (node) m_OptionTab.ShowPage(node->data(0, Qt::UserRole).toString());
}

void frmOption::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmOption::Form_Resize()
{
    m_Layout.apply();
    m_OptionTab.OnFatherResize();
}

void frmOption::cmdOK_Click()
{
    const bool wanted = CheckValue::value(chkContextMenu) != 0;
    bool on = wanted;
    if (wanted) {
        // Written again even when it is there, so that it names the extension registered now.
        if (!ModContextMenu::RegisterContextMenu()) {
            on = false;
            if (ModContextMenu::GetShellExtClsid().trimmed().isEmpty())
                ModCommon::ShowMsg(text(QStringLiteral("MenuletNotRegistered"),
                                        QStringLiteral("文件管理器扩展 Menulet 尚未注册，无法在上下"
                                                       "文菜单中显示比较命令。")),
                                   win::vbExclamation, kTitle);
            else
                ModCommon::ShowMsg(text(QStringLiteral("RegisterFailed"),
                                        QStringLiteral("无法写入上下文菜单的注册项：")) +
                                       QStringLiteral("\r\n") + handlerKeyPath(),
                                   win::vbExclamation, kTitle);
        }
    } else if (!modRegistry::DeleteRegKey(win::HKEY_CLASSES_ROOT,
                                          QString::fromLatin1(ModContextMenu::HandlerKey)) &&
               handlerKeyExists()) {
        // The entry is still there, so the menu still offers the commands.
        on = true;
        ModCommon::ShowMsg(text(QStringLiteral("UnregisterFailed"),
                                QStringLiteral("无法删除上下文菜单的注册项：")) +
                               QStringLiteral("\r\n") + handlerKeyPath(),
                           win::vbExclamation, kTitle);
    }
    CurrentOptions().setContextMenu(on);
    accept();
}

void frmOption::CmdCancel_Click()
{
    reject();
}
