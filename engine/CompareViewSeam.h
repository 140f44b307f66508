#pragma once

#include <memory>

class ClsCompareCore;
class ClsComparePair;

// The difference view that shows a pair in a detail run. The program entry makes one and hands
// it to the main window, which gives it to the session windows' comparison cores through their
// host (CompareHost); nothing looks it up. Without one a detail run compares its pairs and
// shows nothing.
class CompareViewSeam
{
public:
    virtual ~CompareViewSeam() = default;
    // Shows the pair side by side, modally: returns when the view has closed.
    virtual void ShowPairDetail(ClsCompareCore &core, std::shared_ptr<ClsComparePair> pair) = 0;
};
