#include "diffview/ViewCompareAgain.h"

#include "core/ModCommon.h"
#include "diffview/ViewScrollLink.h"
#include "diffview/ViewSide.h"
#include "engine/ClsComparePair.h"
#include "engine/ErrorNumberText.h"
#include "engine/ModCompare.h"
#include "engine/TSingleSideConfig.h"
#include "platform/excel/Application.h"
#include "platform/excel/Window.h"
#include "platform/text/BasicError.h"
#include "platform/win/dialogs/MessageBox.h"

#include <exception>

ViewCompareAgain::ViewCompareAgain(ViewSide &left, ViewSide &right, ViewScrollLink &link)
    : m_Left(left), m_Right(right), m_Link(link)
{
}

void ViewCompareAgain::closeWhenDone()
{
    ModCompare::SetCancelCompare(true);
    m_Closing = true;
}

int ViewCompareAgain::run(ClsComparePair &pair)
{
    m_Running = true;
    // A run cancelled before the view showed leaves the flag set: this comparison is a new one.
    if (!m_Closing) ModCompare::SetCancelCompare(false);
    // The reopened workbooks show their sheets at full size: the zoom in force comes back.
    int zoom = 0;
    try {
        if (m_Left.app()) zoom = m_Left.app()->ActiveWindow()->Zoom();
    } catch (const std::exception &) {
    }
    try {
        m_Left.config()->ReOpenDoc();
        m_Right.config()->ReOpenDoc();
        m_Left.restoreAlerts();
        m_Right.restoreAlerts();
        m_Left.bindSheet(pair);
        m_Right.bindSheet(pair);
        m_Link.link(m_Left.app(), m_Right.app());
        pair.BeginCompare();
    } catch (const std::exception &e) {
        ModCommon::ShowMsg(ErrorNumberText::numbered(e), win::vbCritical, QStringLiteral("Quorva"));
    }
    // The cancel was the view's own: the session's other sheet pairs still come.
    if (m_Closing) ModCompare::SetCancelCompare(false);
    m_Running = false;
    return zoom;
}
