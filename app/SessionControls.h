#pragma once

#include "app/SessionFields.h"

#include <QList>
#include <functional>

class ClsLanguage;
class FormControls;
class FormLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

// The session window's controls, named as the language file knows them: made from the design's
// table, captioned from the language file, and mapped to the session's fields. The session
// window holds them privately; tests find them by their object names.
class SessionControls
{
    // Lays out the top area, which it reads and moves.
    friend class SessionLayout;

protected:
    // Makes the controls in the design's order, registering each with the language texts, and
    // hands them to the window's layout.
    void buildControls(QWidget *window, FormControls &controls, FormLayout &layout);
    // Captions, array elements, page captions, list headers and tool tips from the language
    // file (the window's other captions come with its form).
    void loadTexts(ClsLanguage &language);
    void SetTabOrder();

    // The control that holds a field.
    QWidget *fieldControl(SessionFields::Field f) const;
    // Every edit of a field's control, typed or set from code, reaches `edited`.
    void watchFields(QObject *context, const std::function<void(SessionFields::Field)> &edited);
    // The field's value as its control holds it, into the fields; true when anything changed.
    bool readField(SessionFields &fields, SessionFields::Field f) const;
    // The fields' values and usable states into the controls that differ.
    void showFields(const SessionFields &fields);

    QLabel *lblLeftFileName = nullptr;
    QLabel *lblrightFileName = nullptr;
    QLineEdit *TxtLeftFileName = nullptr;
    QLineEdit *txtRightFileName = nullptr;
    QToolButton *CmdLeftSelectFile = nullptr;
    QToolButton *CmdRightSelectFile = nullptr;
    QToolButton *CmdLeft_Refresh_Sheet = nullptr;
    QToolButton *CmdRight_Refresh_Sheet = nullptr;
    QTreeWidget *ListViewLeftSheets = nullptr;
    QTreeWidget *ListViewRightSheets = nullptr;
    QPushButton *CmdCompare = nullptr;
    QPushButton *CmdCompareDetail = nullptr;
    QTabWidget *SSTab1 = nullptr;
    // Page 0: compare options.
    QGroupBox *FrameCompareMethod = nullptr;
    QList<QRadioButton *> OptCompareMethod; // 0 row by row, 1 by key columns
    QCheckBox *ChkCompareAllCol = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *lblLeftStartRow = nullptr, *lblLeftKeyCol = nullptr, *lblLeftDataCol = nullptr;
    QComboBox *cboLeftStartRow = nullptr;
    QLineEdit *txtLeftKeyCol = nullptr;
    QLineEdit *txtLeftDataCol = nullptr;
    QGroupBox *Frame2 = nullptr;
    QCheckBox *ChkSameToLeft = nullptr;
    QLabel *lblRightStartRow = nullptr, *lblRightKeyCol = nullptr, *lblRightDataCol = nullptr;
    QComboBox *cboRightStartRow = nullptr;
    QLineEdit *txtRightKeyCol = nullptr;
    QLineEdit *txtRightDataCol = nullptr;
    QGroupBox *Frame3 = nullptr;
    QList<QCheckBox *> ChkCompareContent; // values, formulas, comments
    // Page 1: report.
    QGroupBox *frameTxtReport = nullptr;
    QLineEdit *txtReportPath = nullptr;
    QCheckBox *ChkTxtReport = nullptr;
    QGroupBox *FrameXlsReport = nullptr;
    QCheckBox *ChkExcelReport = nullptr;
    QCheckBox *ChkShowDiffInXls = nullptr;
    QCheckBox *ChkShowLeftSingleInXls = nullptr;
    QCheckBox *ChkShowRightSingleInXls = nullptr;
    // Page 2: rules.
    QCheckBox *chkUseScript = nullptr;
    QComboBox *CboScriptName = nullptr;

private:
    void setUpControls(QWidget *window);
};
