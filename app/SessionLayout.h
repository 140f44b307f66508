#pragma once

#include <QRect>
#include <QSize>
#include <optional>

class QWidget;
class SessionControls;

// The session window's top area: where the file boxes, their buttons, the sheet lists, the
// compare buttons and the tab control stand for a window of a given size, and the window's size
// hint and smallest size found from the same rules. The rules themselves need no window: they
// read the controls' own sizes and a few measures (the pages' width, the height of a list that
// shows three sheets, the frame's border); the window-bound half measures those and applies the
// result to the controls.
class SessionLayout
{
public:
    // What the rules read, in pixels: the controls' current rectangles (only the parts the
    // layout does not change are read), the width the tab control needs for its pages, the
    // height a sheet list needs for its header and three sheets, and the width and height the
    // window's frame adds.
    struct Measures
    {
        QRect lblLeftFileName, TxtLeftFileName, CmdLeftSelectFile, lblrightFileName,
            txtRightFileName, CmdLeft_Refresh_Sheet, CmdRight_Refresh_Sheet, SSTab1, CmdCompare,
            CmdCompareDetail;
        int pagesWidth = 0;
        int listHeight = 0;
        QSize border;
    };
    // Where the rules put the top area's controls, relative to the window's client area.
    struct TopArea
    {
        QRect TxtLeftFileName, CmdLeftSelectFile, lblrightFileName, txtRightFileName,
            CmdRightSelectFile, CmdLeft_Refresh_Sheet, CmdRight_Refresh_Sheet, SSTab1, CmdCompare,
            CmdCompareDetail, ListViewLeftSheets, ListViewRightSheets;
    };

    // The designed client size in pixels.
    static QSize designClient();
    // The top area for a window of the given outer size (pixels, frame included); nullopt when
    // it is too narrow to be laid out.
    static std::optional<TopArea> topAreaFor(const Measures &m, const QSize &outer);
    // The smallest client size at which the whole layout works: the pages whole in the tab
    // control, sheet lists that show three sheets, compare buttons that cover nothing and
    // everything inside the window.
    static QSize smallestClient(const Measures &m);
    // The designed client size, wider when the pages need it, never below the smallest size.
    static QSize clientHint(const Measures &m);

    // The window-bound half: the window and the controls it holds.
    SessionLayout(const QWidget *window, const SessionControls &controls);
    // Lays the top area out for the window's current outer size.
    void apply() const;
    QSize sizeHint() const;
    // nullopt while the controls are not made yet.
    std::optional<QSize> minimumSizeHint() const;
    // Makes the window's smallest size its minimum size, and its frame's in the session area.
    static void holdMinimumSize(QWidget *window, const SessionControls &controls);

private:
    bool built() const;
    Measures measures() const;
    // The window's outer size: its frame in the main window's session area.
    QSize outerSize() const;
    int pagesWidth() const;
    int listHeightForThreeRows() const;

    const QWidget *m_window;
    const SessionControls &m_c;
};
