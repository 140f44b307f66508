#include "app/SessionControls.h"

#include "core/ClsLanguage.h"
#include "platform/win/formtemplate/FormLayout.h"
#include "platform/win/formtemplate/FormTemplate.h"
#include "ui/CheckValue.h"
#include "ui/ClsVbTab.h"
#include "ui/FormControls.h"
#include "ui/ValueRules.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kSection = QStringLiteral("frmSession");
// The page controls are designed relative to the tab control, whose tab strip takes the top of
// it; a page starts below the strip.
const int kPageLeft = 30;
const int kPageTop = 360;

QString text(ClsLanguage &language, const QString &key, const QString &defaultText)
{
    return language.ReadString(kSection, key, defaultText);
}

} // namespace

void SessionControls::buildControls(QWidget *window, FormControls &registry, FormLayout &layout)
{
    using T = FormTemplate;
    // The pages of the tab control hold the option controls; the table names them as parents.
    const auto page = [this](int index, const QString &caption) {
        return T::made(QStringLiteral("SSTab1Page%1").arg(index), [this, caption](QWidget *) {
            auto *p = new QWidget;
            SSTab1->addTab(p, caption);
            return p;
        });
    };
    const std::vector<T::Control> controls = {
        T::control(lblLeftFileName, "lblLeftFileName", "左边文件:", {180, 270, 810, 180}),
        T::control(TxtLeftFileName, "TxtLeftFileName", nullptr, {1290, 210, 3345, 375}),
        T::control(CmdLeftSelectFile, "CmdLeftSelectFile", nullptr, {4800, 300, 465, 405}),
        T::control(CmdLeft_Refresh_Sheet, "CmdLeft_Refresh_Sheet", nullptr, {4830, 780, 405, 375}),
        T::control(ListViewLeftSheets, "ListViewLeftSheets", nullptr, {750, 840, 3885, 1965}),
        T::control(lblrightFileName, "lblrightFileName", "右边文件:", {5520, 420, 810, 180}),
        T::control(txtRightFileName, "txtRightFileName", nullptr, {6570, 330, 3375, 375}),
        T::control(CmdRightSelectFile, "CmdRightSelectFile", nullptr, {10140, 330, 465, 405}),
        T::control(CmdRight_Refresh_Sheet, "CmdRight_Refresh_Sheet", nullptr,
                   {10410, 780, 405, 375}),
        T::control(ListViewRightSheets, "ListViewRightSheets", nullptr, {6360, 930, 3885, 1965}),
        T::control(CmdCompare, "CmdCompare", "输出比较报告", {6150, 3540, 2115, 525}),
        T::control(CmdCompareDetail, "CmdCompareDetail", "详细对比", {8490, 3570, 2115, 525}),
        T::control(SSTab1, "SSTab1", nullptr, {360, 4710, 10635, 3315}),
        page(0, QStringLiteral("比较选项")),
        page(1, QStringLiteral("比较报告")),
        page(2, QStringLiteral("比较规则")),
        // Page 0: compare options.
        T::control(FrameCompareMethod, "FrameCompareMethod", "比较方式", {180, 420, 3975, 675},
                   "SSTab1Page0"),
        T::element(OptCompareMethod, 0, "OptCompareMethod", "逐行比较", {210, 300, 1215, 315},
                   "FrameCompareMethod"),
        T::element(OptCompareMethod, 1, "OptCompareMethod", "基于关键列的比较",
                   {1770, 240, 2055, 315}, "FrameCompareMethod"),
        T::control(ChkCompareAllCol, "ChkCompareAllCol", "比较所有列", {5070, 510, 2865, 375},
                   "SSTab1Page0"),
        T::control(Frame1, "Frame1", "左", {180, 1170, 3975, 1995}, "SSTab1Page0"),
        T::control(lblLeftStartRow, "lblLeftStartRow", "开始行:", {120, 420, 630, 180}, "Frame1"),
        T::control(cboLeftStartRow, "cboLeftStartRow", nullptr, {1320, 360, 2500, 315}, "Frame1"),
        T::control(lblLeftKeyCol, "lblLeftKeyCol", "关键列:", {120, 990, 630, 180}, "Frame1"),
        T::control(txtLeftKeyCol, "txtLeftKeyCol", nullptr, {1320, 900, 2500, 375}, "Frame1"),
        T::control(lblLeftDataCol, "lblLeftDataCol", "比较列:", {120, 1560, 630, 180}, "Frame1"),
        T::control(txtLeftDataCol, "txtLeftDataCol", nullptr, {1320, 1470, 2500, 375}, "Frame1"),
        T::control(Frame2, "Frame2", "右", {4500, 1170, 3975, 1995}, "SSTab1Page0"),
        // On Frame2's top edge (570, -30 from its corner), in its caption's row: a sibling of
        // the frame, above it.
        T::control(ChkSameToLeft, "ChkSameToLeft", "同左边一样", {5070, 1140, 1905, 285},
                   "SSTab1Page0"),
        T::control(lblRightStartRow, "lblRightStartRow", "开始行:", {120, 390, 630, 180}, "Frame2"),
        T::control(cboRightStartRow, "cboRightStartRow", nullptr, {1350, 360, 2500, 315}, "Frame2"),
        T::control(lblRightKeyCol, "lblRightKeyCol", "关键列:", {120, 990, 630, 180}, "Frame2"),
        T::control(txtRightKeyCol, "txtRightKeyCol", nullptr, {1350, 900, 2500, 375}, "Frame2"),
        T::control(lblRightDataCol, "lblRightDataCol", "比较列:", {120, 1530, 630, 180}, "Frame2"),
        T::control(txtRightDataCol, "txtRightDataCol", nullptr, {1350, 1440, 2500, 375}, "Frame2"),
        T::control(Frame3, "Frame3", "比较项", {8610, 1170, 1935, 2025}, "SSTab1Page0"),
        T::element(ChkCompareContent, 0, "ChkCompareContent", "比较数据", {120, 210, 1725, 375},
                   "Frame3"),
        T::element(ChkCompareContent, 1, "ChkCompareContent", "比较公式", {120, 600, 1725, 375},
                   "Frame3"),
        T::element(ChkCompareContent, 2, "ChkCompareContent", "比较批注", {120, 990, 1725, 375},
                   "Frame3"),
        // Page 1: report.
        T::control(frameTxtReport, "frameTxtReport", "报告保存路径", {240, 420, 9690, 645},
                   "SSTab1Page1"),
        T::control(txtReportPath, "txtReportPath", nullptr, {270, 210, 9195, 315},
                   "frameTxtReport"),
        T::control(ChkTxtReport, "ChkTxtReport", "文本格式报告", {330, 1140, 1545, 315},
                   "SSTab1Page1"),
        // The frame's caption row holds the report-workbook box: a blank caption keeps the row.
        T::control(FrameXlsReport, "FrameXlsReport", " ", {240, 1530, 9630, 1695}, "SSTab1Page1"),
        // On the frame's top edge (90, -30 from its corner), in place of its caption.
        T::control(ChkExcelReport, "ChkExcelReport", "Excel格式报告", {330, 1500, 1515, 315},
                   "SSTab1Page1"),
        T::control(ChkShowDiffInXls, "ChkShowDiffInXls", "逐行显示差异", {180, 360, 1725, 375},
                   "FrameXlsReport"),
        T::control(ChkShowLeftSingleInXls, "ChkShowLeftSingleInXls", "显示左边孤立的行",
                   {2550, 360, 2200, 375}, "FrameXlsReport"),
        T::control(ChkShowRightSingleInXls, "ChkShowRightSingleInXls", "显示右边孤立的行",
                   {5070, 390, 2200, 315}, "FrameXlsReport"),
        // Page 2: rules.
        T::control(chkUseScript, "chkUseScript", "对比较内容是否相等使用脚本判断",
                   {600, 600, 3255, 465}, "SSTab1Page2"),
        T::control(CboScriptName, "CboScriptName", nullptr, {600, 1110, 2500, 315}, "SSTab1Page2"),
    };
    // A page's controls are designed relative to the tab control, whose tab strip takes the top
    // of it: a page starts below the strip.
    const auto origin = [](const QString &parent) {
        return parent.startsWith(QLatin1String("SSTab1Page")) ? QPoint(kPageLeft, kPageTop)
                                                              : QPoint();
    };
    // The top area follows the window by the window's resize rules, which also give the
    // smallest size; the layout fits the captions and places the rest.
    layout.setHoldsMinimum(false);
    layout.build(
        controls,
        [&registry](QWidget *w, int index) {
            // The pages are the tab control's; their captions are the tab control's own texts.
            if (!w->objectName().startsWith(QLatin1String("SSTab1Page"))) registry.add(w, index);
        },
        origin);
    setUpControls(window);
}

// What each kind of control needs beyond its place and caption.
void SessionControls::setUpControls(QWidget *window)
{
    for (QLabel *l : window->findChildren<QLabel *>())
        // The caption stands at the top of its place, level with the text of its field.
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QStyle *style = QApplication::style();
    for (QToolButton *b : {CmdLeftSelectFile, CmdRightSelectFile})
        b->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    for (QToolButton *b : {CmdLeft_Refresh_Sheet, CmdRight_Refresh_Sheet})
        b->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    for (QTreeWidget *list : {ListViewLeftSheets, ListViewRightSheets}) {
        list->setColumnCount(1);
        list->setHeaderLabel(QStringLiteral("工作表"));
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->header()->setStretchLastSection(false);
        // The only column is as wide as the list; no bar for the frame's few pixels.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    for (QComboBox *c : {cboLeftStartRow, cboRightStartRow, CboScriptName}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    auto *methods = new QButtonGroup(window);
    for (int i = 0; i < OptCompareMethod.size(); ++i)
        methods->addButton(OptCompareMethod[i], i);
    ChkSameToLeft->raise();
    ChkExcelReport->raise();
    // The page shown at creation, until the project chooses page 0 or 1.
    SSTab1->setCurrentIndex(2);
    for (QLineEdit *box : {TxtLeftFileName, txtRightFileName})
        box->setAcceptDrops(true);
}

void SessionControls::loadTexts(ClsLanguage &language)
{
    OptCompareMethod[0]->setText(
        text(language, QStringLiteral("OptCompareMethod0"), OptCompareMethod[0]->text()));
    OptCompareMethod[1]->setText(
        text(language, QStringLiteral("OptCompareMethod1"), OptCompareMethod[1]->text()));
    ChkCompareContent[0]->setText(
        text(language, QStringLiteral("CompareItem_Data"), ChkCompareContent[0]->text()));
    ChkCompareContent[1]->setText(
        text(language, QStringLiteral("CompareItem_Formula"), ChkCompareContent[1]->text()));
    ChkCompareContent[2]->setText(
        text(language, QStringLiteral("CompareItem_Memo"), ChkCompareContent[2]->text()));
    const char *tabKeys[] = {"TabCaption1", "TabCaption2", "TabCaption3"};
    for (int i = 0; i < 3; ++i)
        SSTab1->setTabText(i, text(language, QString::fromLatin1(tabKeys[i]), SSTab1->tabText(i)));
    const QString header = text(language, QStringLiteral("worksheet"), QStringLiteral("工作表"));
    ListViewLeftSheets->setHeaderLabel(header);
    ListViewRightSheets->setHeaderLabel(header);

    CmdLeftSelectFile->setToolTip(text(language, QStringLiteral("CmdLeftSelectFileToolTip"),
                                       QStringLiteral("选择左边待比较文件")));
    CmdLeft_Refresh_Sheet->setToolTip(text(language, QStringLiteral("CmdLeft_Refresh_SheetToolTip"),
                                           QStringLiteral("刷新左边工作表")));
    CmdRightSelectFile->setToolTip(text(language, QStringLiteral("CmdRightSelectFileToolTip"),
                                        QStringLiteral("选择右边待比较文件")));
    CmdRight_Refresh_Sheet->setToolTip(text(language,
                                            QStringLiteral("CmdRight_Refresh_SheetToolTip"),
                                            QStringLiteral("刷新右边工作表")));
    CmdCompare->setToolTip(text(language, QStringLiteral("CmdExportReportToolTip"),
                                QStringLiteral("直接输出比较报告")));
    CmdCompareDetail->setToolTip(text(language, QStringLiteral("CmdCompareDetailToolTip"),
                                      QStringLiteral("在详细比较窗口中比较")));
}

void SessionControls::SetTabOrder()
{
    ClsVbTab tab;
    tab.AddSons({TxtLeftFileName, CmdLeftSelectFile, txtRightFileName, CmdRightSelectFile,
                 ListViewLeftSheets, CmdLeft_Refresh_Sheet, ListViewRightSheets,
                 CmdRight_Refresh_Sheet, CmdCompare, CmdCompareDetail, SSTab1});
    tab.AddSons({FrameCompareMethod, OptCompareMethod[0], OptCompareMethod[1], ChkCompareAllCol,
                 cboLeftStartRow, txtLeftKeyCol, txtLeftDataCol, ChkSameToLeft, cboRightStartRow,
                 txtRightKeyCol, txtRightDataCol, ChkCompareContent[0], ChkCompareContent[1],
                 ChkCompareContent[2]});
    tab.AddSons({txtReportPath, ChkTxtReport, ChkExcelReport, ChkShowDiffInXls,
                 ChkShowLeftSingleInXls, ChkShowRightSingleInXls});
    tab.AddSons({chkUseScript, CboScriptName});
}

QWidget *SessionControls::fieldControl(SessionFields::Field f) const
{
    using F = SessionFields;
    switch (f) {
    case F::LeftFile:
        return TxtLeftFileName;
    case F::LeftStartRow:
        return cboLeftStartRow;
    case F::LeftKeyCol:
        return txtLeftKeyCol;
    case F::LeftDataCol:
        return txtLeftDataCol;
    case F::RightFile:
        return txtRightFileName;
    case F::RightStartRow:
        return cboRightStartRow;
    case F::RightKeyCol:
        return txtRightKeyCol;
    case F::RightDataCol:
        return txtRightDataCol;
    case F::RowByRow:
        return OptCompareMethod.value(0);
    case F::ByKey:
        return OptCompareMethod.value(1);
    case F::CompareAllCol:
        return ChkCompareAllCol;
    case F::SameToLeft:
        return ChkSameToLeft;
    case F::CompareData:
        return ChkCompareContent.value(0);
    case F::CompareFormula:
        return ChkCompareContent.value(1);
    case F::CompareMemo:
        return ChkCompareContent.value(2);
    case F::ReportPath:
        return txtReportPath;
    case F::TxtReport:
        return ChkTxtReport;
    case F::ExcelReport:
        return ChkExcelReport;
    case F::ShowDiffInXls:
        return ChkShowDiffInXls;
    case F::ShowLeftSingleInXls:
        return ChkShowLeftSingleInXls;
    case F::ShowRightSingleInXls:
        return ChkShowRightSingleInXls;
    case F::UseScript:
        return chkUseScript;
    case F::ScriptName:
        return CboScriptName;
    default:
        return nullptr;
    }
}

void SessionControls::watchFields(QObject *context,
                                  const std::function<void(SessionFields::Field)> &edited)
{
    for (int i = 0; i < SessionFields::FieldCount; ++i) {
        const auto f = SessionFields::Field(i);
        const auto rule = [edited, f] { edited(f); };
        QWidget *w = fieldControl(f);
        if (auto *box = qobject_cast<QLineEdit *>(w))
            ValueRules::onText(box, context, rule);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            ValueRules::onText(combo, context, rule);
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            ValueRules::onCheck(check, context, rule);
        else if (auto *option = qobject_cast<QRadioButton *>(w))
            ValueRules::onChosen(option, context, rule);
    }
}

bool SessionControls::readField(SessionFields &fields, SessionFields::Field f) const
{
    QWidget *w = fieldControl(f);
    if (auto *box = qobject_cast<QLineEdit *>(w)) return fields.setText(f, box->text());
    if (auto *combo = qobject_cast<QComboBox *>(w)) return fields.setText(f, combo->currentText());
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return fields.setValue(f, CheckValue::value(check));
    // An option button reports only becoming the chosen one.
    if (auto *option = qobject_cast<QRadioButton *>(w))
        return option->isChecked() && fields.setValue(f, 1);
    return false;
}

void SessionControls::showFields(const SessionFields &fields)
{
    for (int i = 0; i < SessionFields::FieldCount; ++i) {
        const auto f = SessionFields::Field(i);
        QWidget *w = fieldControl(f);
        const QString text = fields.text(f);
        const int value = fields.value(f);
        if (auto *box = qobject_cast<QLineEdit *>(w)) {
            if (box->text() != text) box->setText(text);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->currentText() != text) combo->setCurrentText(text);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            if (CheckValue::value(check) != value) CheckValue::setValue(check, value);
        } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
            // The group unchecks the other option.
            if (value == 1 && !option->isChecked()) option->setChecked(true);
        }
        if (w && SessionFields::governed(f)) w->setEnabled(fields.enabled(f));
    }
}
