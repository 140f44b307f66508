// The session window's layout rules on their own, without a window: measures as the design
// gives them at 96 DPI, outer sizes in, rectangles out.
#include "app/SessionLayout.h"
#include "core/Twips.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class SessionLayoutRules : public ::testing::Test
{
protected:
    void SetUp() override { Twips::setDpiOverride(96); }
    void TearDown() override { Twips::setDpiOverride(0); }

    static QRect twips(int left, int top, int width, int height)
    {
        return QRect(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
                     Twips::toPixels(height));
    }
    // The design's rectangles, a frame like the session area's and pages as wide as designed.
    static SessionLayout::Measures design()
    {
        SessionLayout::Measures m;
        m.lblLeftFileName = twips(180, 270, 810, 180);
        m.TxtLeftFileName = twips(1290, 210, 3345, 375);
        m.CmdLeftSelectFile = twips(4800, 300, 465, 405);
        m.lblrightFileName = twips(5520, 420, 810, 180);
        m.txtRightFileName = twips(6570, 330, 3375, 375);
        m.CmdLeft_Refresh_Sheet = twips(4830, 780, 405, 375);
        m.CmdRight_Refresh_Sheet = twips(10410, 780, 405, 375);
        m.SSTab1 = twips(360, 4710, 10635, 3315);
        m.CmdCompare = twips(6150, 3540, 2115, 525);
        m.CmdCompareDetail = twips(8490, 3570, 2115, 525);
        m.pagesWidth = 700;
        m.listHeight = 80;
        m.border = QSize(8, 31);
        return m;
    }

    // Why the layout does not work at that client size; "" when it works: the pages whole in
    // the tab control, lists that show three sheets, compare buttons that cover nothing, and
    // everything inside the client area.
    static std::string fault(const SessionLayout::Measures &m, const QSize &client)
    {
        const auto a = SessionLayout::topAreaFor(m, client + m.border);
        if (!a) return "not laid out";
        if (a->SSTab1.width() < m.pagesWidth) return "pages cut";
        if (a->ListViewLeftSheets.height() < m.listHeight) return "lists too low";
        const QRect area(QPoint(), client);
        for (const QRect &r :
             {a->TxtLeftFileName, a->CmdLeftSelectFile, a->txtRightFileName, a->CmdRightSelectFile,
              a->CmdLeft_Refresh_Sheet, a->CmdRight_Refresh_Sheet, a->SSTab1, a->CmdCompare,
              a->CmdCompareDetail, a->ListViewLeftSheets, a->ListViewRightSheets})
            if (!area.contains(r)) return "outside";
        for (const QRect &button : {a->CmdCompare, a->CmdCompareDetail})
            for (const QRect &r :
                 {a->lblrightFileName, a->ListViewLeftSheets, a->ListViewRightSheets,
                  a->CmdLeft_Refresh_Sheet, a->CmdRight_Refresh_Sheet, a->SSTab1})
                if (button.intersects(r)) return "button covers";
        if (a->CmdCompare.intersects(a->CmdCompareDetail)) return "buttons overlap";
        return "";
    }
};

TEST_F(SessionLayoutRules, AWindowTooNarrowForTheFileBoxesIsNotLaidOut)
{
    // Half the outer width must hold the label, the select button and 600 twips: 250 pixels.
    const SessionLayout::Measures m = design();
    const struct
    {
        QSize outer;
        bool laidOut;
    } cases[] = {
        {{0, 0}, false},  {{160, 28}, false}, {{249, 2000}, false}, {{250, 2000}, true},
        {{250, 0}, true}, {{761, 580}, true}, {{4000, 3000}, true},
    };
    for (const auto &c : cases) {
        const auto a = SessionLayout::topAreaFor(m, c.outer);
        EXPECT_EQ(a.has_value(), c.laidOut) << c.outer.width() << "x" << c.outer.height();
        // A window too low for the lists gives them no height, never a negative one.
        if (a) {
            EXPECT_GE(a->ListViewLeftSheets.height(), 0);
        }
    }
}

TEST_F(SessionLayoutRules, TheSmallestSizeIsTheLeastWhereEverythingWorks)
{
    SessionLayout::Measures widePages = design();
    widePages.pagesWidth = 900;
    SessionLayout::Measures tallRows = design();
    tallRows.listHeight = 200;
    SessionLayout::Measures noFrame = design();
    noFrame.border = QSize();
    for (const auto &[name, m] :
         std::vector<std::pair<std::string, SessionLayout::Measures>>{{"design", design()},
                                                                      {"wide pages", widePages},
                                                                      {"tall rows", tallRows},
                                                                      {"no frame", noFrame}}) {
        const QSize least = SessionLayout::smallestClient(m);
        EXPECT_EQ(fault(m, least), "") << name;
        EXPECT_NE(fault(m, least - QSize(1, 0)), "") << name;
        EXPECT_NE(fault(m, least - QSize(0, 1)), "") << name;
        for (const QSize more : {QSize(1, 1), QSize(37, 0), QSize(0, 211), QSize(900, 700)})
            EXPECT_EQ(fault(m, least + more), "")
                << name << " +" << more.width() << "x" << more.height();
        // The window opens at the design size, wider by what the pages lack, never below the
        // smallest size.
        const QSize hint = SessionLayout::clientHint(m);
        EXPECT_EQ(fault(m, hint), "") << name;
        EXPECT_GE(hint.width(), SessionLayout::designClient().width()) << name;
        EXPECT_GE(hint.height(), SessionLayout::designClient().height()) << name;
    }
    EXPECT_GT(SessionLayout::smallestClient(widePages).width(),
              SessionLayout::smallestClient(design()).width());
    EXPECT_GT(SessionLayout::clientHint(widePages).width(), SessionLayout::designClient().width());
    EXPECT_GT(SessionLayout::smallestClient(tallRows).height(),
              SessionLayout::smallestClient(design()).height());
}

TEST_F(SessionLayoutRules, AFrameThatLeavesNoRoomHasNoSmallestSize)
{
    SessionLayout::Measures m = design();
    m.border = QSize(1 << 15, 1 << 15);
    EXPECT_EQ(SessionLayout::smallestClient(m), QSize(0, 0));
}

} // namespace
