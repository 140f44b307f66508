#include "app/SessionCompareHost.h"

#include "app/SessionHost.h"
#include "engine/CompareViewSeam.h"

#include <QDebug>

SessionCompareHost::SessionCompareHost(SessionHost *host) : m_host(host) {}

SessionCompareHost::~SessionCompareHost() = default;

void SessionCompareHost::InCompare(bool busy)
{
    if (m_host) m_host->InCompare(busy);
}

void SessionCompareHost::ShowStatusText(const QString &text)
{
    if (m_host)
        m_host->ShowStatusText(text);
    else
        qWarning().noquote() << text;
}

QString SessionCompareHost::StatusText() const
{
    return m_host ? m_host->StatusText() : QString();
}

void SessionCompareHost::ShowForProgress()
{
    if (m_host) m_host->ShowForProgress();
}

void SessionCompareHost::ShowPairDetail(ClsCompareCore &core, std::shared_ptr<ClsComparePair> pair)
{
    if (CompareViewSeam *view = m_host ? m_host->DetailView() : nullptr)
        view->ShowPairDetail(core, std::move(pair));
}

CompareProgressBar *SessionCompareHost::bar() const
{
    return m_host ? m_host->ProgressBar1() : nullptr;
}

void SessionCompareHost::setVisible(bool visible)
{
    if (CompareProgressBar *b = bar()) b->setVisible(visible);
}

void SessionCompareHost::setValue(int percent)
{
    if (CompareProgressBar *b = bar()) b->setValue(percent);
}
