#pragma once

#include "engine/CompareHost.h"
#include "engine/CompareProgressBar.h"

#include <QPointer>

class SessionHost;

// What a session window's comparison core reports to: the session's host, reached through a
// guarded pointer, so that a core that outlives its host reports to nobody. It is the core's
// progress bar too, handing each value on to the host's bar of the moment.
class SessionCompareHost final : public CompareHost, public CompareProgressBar
{
public:
    explicit SessionCompareHost(SessionHost *host);
    ~SessionCompareHost() override;

    void InCompare(bool busy) override;
    CompareProgressBar *ProgressBar1() override { return this; }
    void ShowStatusText(const QString &text) override;
    QString StatusText() const override;
    void ShowForProgress() override;
    CompareHost *ReadHost() override { return this; }
    void ShowPairDetail(ClsCompareCore &core, std::shared_ptr<ClsComparePair> pair) override;

    void setVisible(bool visible) override;
    void setValue(int percent) override;

private:
    CompareProgressBar *bar() const;

    QPointer<SessionHost> m_host;
};
