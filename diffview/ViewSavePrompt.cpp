#include "diffview/ViewSavePrompt.h"

#include "diffview/ViewSide.h"
#include "diffview/frmPromptSave.h"
#include "ui/ModalDialog.h"

#include <QPointer>

ViewSavePrompt::ViewSavePrompt(QWidget *view, ViewSide &left, ViewSide &right, SaveFn save)
    : QObject(nullptr), m_View(view), m_Left(left), m_Right(right), m_Save(std::move(save))
{
}

void ViewSavePrompt::ask(std::function<void(int)> then)
{
    m_Open = true;
    auto *prompt = new frmPromptSave(m_View);
    prompt->InitDirty(!m_Left.saved(), !m_Right.saved());
    const QPointer<ViewSavePrompt> self(this);
    ModalDialog::show(prompt, [self, prompt, then](int) {
        if (!self) return;
        self->m_Open = false;
        int r = 0;
        switch (prompt->Selected()) {
        case frmPromptSave::SaveTicked:
            r = 2;
            if (prompt->SaveLeft()) r = self->m_Save(Side::Left);
            if (prompt->SaveRight() && r != 0) r = self->m_Save(Side::Right);
            break;
        case frmPromptSave::DontSave:
            r = 1;
            break;
        default:
            r = 0;
            break;
        }
        // Answered: the sides not saved are closed without saving and without a question.
        if (r != 0) {
            self->m_Left.silenceAlerts();
            self->m_Right.silenceAlerts();
        }
        if (then) then(r);
    });
}
