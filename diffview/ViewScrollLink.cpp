#include "diffview/ViewScrollLink.h"

#include "core/ModCommon.h"
#include "core/ProcessGlobals.h"
#include "diffview/PairwinHookManager.h"
#include "engine/ErrorNumberText.h"
#include "platform/excel/Application.h"
#include "platform/text/BasicError.h"
#include "platform/win/dialogs/MessageBox.h"

#include <QPointer>
#include <exception>
#include <utility>

namespace {

const QString kTitle = QStringLiteral("Quorva");
const QString kLinkFailed = QStringLiteral("滚动条联动功能失效！");

void showLinkFailed(const std::exception &e)
{
    ModCommon::ShowMsg(ErrorNumberText::numbered(e) + QStringLiteral("\r\n") + kLinkFailed,
                       win::vbCritical, kTitle);
}

} // namespace

ViewScrollLink::ViewScrollLink(CreateManager createManager, QObject *parent)
    : QObject(parent), m_createManager(std::move(createManager))
{
}

ViewScrollLink::~ViewScrollLink() = default;

bool ViewScrollLink::create()
{
    try {
        m_hooker =
            m_createManager ? m_createManager() : PairwinHookManager::create(AppPathOrDefault());
    } catch (const std::exception &e) {
        showLinkFailed(e);
        return false;
    }
    const QPointer<ViewScrollLink> self(this);
    m_hooker->OnPaint = [self](int, int) {
        if (self) emit self->painted();
    };
    m_hooker->OnScrolled = [self](int, int, int) {
        if (self) emit self->scrolled();
    };
    return true;
}

void ViewScrollLink::link(const std::shared_ptr<excel::Application> &left,
                          const std::shared_ptr<excel::Application> &right)
{
    if (!m_hooker || !left || !right) return;
    try {
        m_hooker->RemoveAllPairs();
        const int leftWindow = left->Hwnd();
        const int rightWindow = right->Hwnd();
        m_hooker->AddPair(leftWindow, rightWindow);
        m_hooker->AddPair(rightWindow, leftWindow);
        if (!m_hooker->SetSpyHook(true)) ModCommon::ShowMsg(kLinkFailed, win::vbCritical, kTitle);
    } catch (const std::exception &e) {
        showLinkFailed(e);
    }
}

void ViewScrollLink::release()
{
    m_hooker.reset();
}
