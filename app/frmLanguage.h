#pragma once

#include "ui/FormControls.h"
#include "ui/LanguageWindow.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The language chooser: lists the language files ("*.Lan" in the folder "Lang" beside the
// program) and makes the chosen one current at once, in the main window and every session
// window.
class frmLanguage : public QDialog
{
    Q_OBJECT

public:
    explicit frmLanguage(QWidget *owner = nullptr);

    // Opens a new chooser modally over the owner and returns it at once (see ModalDialog); it
    // deletes itself when closed. Connect to languageChosen to take the texts of a new language.
    static frmLanguage *ShowModal(QWidget *owner);

    void OKButton_Click();
    void CancelButton_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *LstLanguage = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void Form_Load();

    FormControls m_Controls;
    LanguageWindow m_Language{this, m_Controls};
    bool m_Done = false;

signals:
    // A language has been made current: the windows take its texts.
    void languageChosen();
};
