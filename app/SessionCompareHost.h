#pragma once

#include "engine/CompareHost.h"

// What a session window's comparison core reports to: the main window (busy state, progress
// bar, status bar) and the program's difference view, each as installed when the core asks, so
// that a view installed after the session window opened still shows its pairs.
class SessionCompareHost final : public CompareHost
{
public:
    void InCompare(bool busy) override;
    CompareProgressBar *ProgressBar1() override;
    void ShowStatusText(const QString &text) override;
    QString StatusText() const override;
    void ShowForProgress() override;
    CompareHost *ReadHost() override { return this; }
    void ShowPairDetail(ClsCompareCore &core, std::shared_ptr<ClsComparePair> pair) override;
};
