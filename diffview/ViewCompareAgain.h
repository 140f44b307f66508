#pragma once

class ClsComparePair;
class ViewScrollLink;
class ViewSide;

// Compare again in the difference view: both files reopened from disk, their sheets and the
// scroll linkage bound anew, the pair compared again. While it compares, the view's commands
// wait and closing the view only asks to cancel.
class ViewCompareAgain
{
public:
    ViewCompareAgain(ViewSide &left, ViewSide &right, ViewScrollLink &link);

    // Compares the pair again and gives the zoom that was in force, 0 when it is not known.
    int run(ClsComparePair &pair);
    bool running() const { return m_Running; }
    // The view is to close once the comparison has stopped: the comparison is cancelled, and
    // since the cancel is the view's own, the session's other sheet pairs still come.
    void closeWhenDone();
    bool closing() const { return m_Closing; }

private:
    ViewSide &m_Left;
    ViewSide &m_Right;
    ViewScrollLink &m_Link;
    bool m_Running = false;
    bool m_Closing = false;
};
