#include "diffview/ViewSide.h"

#include "core/ModFile.h"
#include "diffview/ModControlExcelWindows.h"
#include "diffview/ViewSideSaver.h"
#include "engine/ClsComparePair.h"
#include "engine/ModExcel.h"
#include "engine/TSingleSideConfig.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"

#include <QPointer>
#include <exception>

namespace {

template <typename F> void ignoringErrors(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

ViewSide::ViewSide(Side side, QObject *parent) : QObject(parent), m_Side(side) {}

ViewSide::~ViewSide()
{
    unbindSheet();
}

void ViewSide::attach(std::shared_ptr<TSingleSideConfig> config)
{
    m_Config = std::move(config);
}

ViewSide::BookRef ViewSide::book() const
{
    return m_Config ? m_Config->GetDoc() : nullptr;
}

QString ViewSide::sheetName() const
{
    QString name;
    ignoringErrors([&] {
        if (m_Sheet) name = m_Sheet->Name();
    });
    return name;
}

bool ViewSide::saved() const
{
    return ViewSideSaver::isSaved(book());
}

void ViewSide::bindSheet(ClsComparePair &pair)
{
    unbindSheet();
    if (isLeft(m_Side)) {
        pair.InitLeft(m_Config->GetDoc(), QString());
        m_Sheet = pair.GetLeftSheet();
    } else {
        pair.InitRight(m_Config->GetDoc(), QString());
        m_Sheet = pair.GetRightSheet();
    }
    if (m_Sheet) {
        // The sheet outlives neither this side nor its own callbacks: they are guarded anyway,
        // since a sheet may raise an event while the side goes.
        const QPointer<ViewSide> self(this);
        m_ChangeId = m_Sheet->onChange([self](const excel::Range &target) {
            if (self) emit self->changed(self->m_Side, target);
        });
        m_SelectId = m_Sheet->onSelectionChange([self](const excel::Range &) {
            if (self) emit self->selectionChanged(self->m_Side);
        });
    }
    takeApp();
}

void ViewSide::unbindSheet()
{
    if (m_Sheet) {
        m_Sheet->disconnect(m_ChangeId);
        m_Sheet->disconnect(m_SelectId);
    }
    m_ChangeId = m_SelectId = 0;
}

void ViewSide::takeApp()
{
    m_App = m_Config->GetExcelApp();
}

void ViewSide::host(SideWindowHost &windowHost, int frame)
{
    m_Config->SetWindowHost(&windowHost);
    m_Config->Initialize(frame, m_Sheet->Name());
}

void ViewSide::fixWindow()
{
    ModControlExcel::SetWindowSizable(m_App->Hwnd(), false);
    ModExcel::CloseCommandBars(m_App->Hwnd());
}

void ViewSide::fitFrame()
{
    if (m_Config) ignoringErrors([this] { m_Config->Event_ParentWndResize(); });
}

void ViewSide::zoom(int percent)
{
    if (m_Config) m_Config->Zoom(percent);
}

void ViewSide::showSheetAlone()
{
    ignoringErrors([this] {
        if (m_Sheet) m_Config->ShowOneSheet(m_Sheet->Name());
    });
}

bool ViewSide::workbookName(QString *name) const
{
    if (!m_App) return false;
    try {
        QString folder;
        *name = ModFile::SplitFilePath(m_App->ActiveWorkbook()->FullName(), folder);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void ViewSide::markSaved()
{
    ignoringErrors([this] {
        if (BookRef b = book()) b->setSaved(true);
    });
}

void ViewSide::silenceAlerts()
{
    if (!m_App || saved()) return;
    ignoringErrors([this] {
        const bool alerts = m_App->DisplayAlerts();
        m_App->setDisplayAlerts(false);
        m_Alerts = alerts;
    });
}

void ViewSide::restoreAlerts()
{
    ignoringErrors([this] {
        if (m_App) m_App->setDisplayAlerts(m_Alerts);
    });
}
