#pragma once

#include "diffview/ViewServices.h"
#include "engine/CompareViewSeam.h"

#include <functional>
#include <utility>

class frmLeftRight;

// The difference view as the comparison core opens it: a new view for the pair, shown modally
// over the program's windows; the call returns once the view has closed. The program entry
// makes one, with the services every view it shows is given, and hands it to the main window
// (ModMain::Main).
class LeftRightViewSeam : public CompareViewSeam
{
public:
    explicit LeftRightViewSeam(ViewServices services = {}) : m_services(std::move(services)) {}

    // Drives the shown view instead of waiting for the user, and returns once it has closed:
    // tests use it, since the core's run waits inside this call.
    using Runner = std::function<void(frmLeftRight &view)>;

    void ShowPairDetail(ClsCompareCore &core, std::shared_ptr<ClsComparePair> pair) override;
    void setRunner(Runner runner) { m_runner = std::move(runner); }
    // What the next views are given (tests put their fakes in).
    ViewServices &services() { return m_services; }

private:
    ViewServices m_services;
    Runner m_runner;
};
