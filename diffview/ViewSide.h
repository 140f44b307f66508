#pragma once

#include "engine/Side.h"
#include "platform/excel/Range.h"

#include <QObject>
#include <QString>
#include <memory>

class ClsComparePair;
class SideWindowHost;
class TSingleSideConfig;

namespace excel {
class Application;
class Workbook;
class Worksheet;
} // namespace excel

// One side of the difference view: the session's side (its application and workbook), the
// pair's sheet of that side with its events, and what the view does to a side as a whole. The
// sheet's events reach the view as signals, so none can reach a view that is gone.
class ViewSide : public QObject
{
    Q_OBJECT

public:
    using AppRef = std::shared_ptr<excel::Application>;
    using BookRef = std::shared_ptr<excel::Workbook>;
    using SheetRef = std::shared_ptr<excel::Worksheet>;

    explicit ViewSide(Side side, QObject *parent = nullptr);
    ~ViewSide() override;

    Side side() const { return m_Side; }
    void attach(std::shared_ptr<TSingleSideConfig> config);
    TSingleSideConfig *config() const { return m_Config.get(); }
    AppRef app() const { return m_App; }
    BookRef book() const;
    SheetRef sheet() const { return m_Sheet; }
    QString sheetName() const;
    // A side whose workbook is gone counts as saved.
    bool saved() const;

    // Takes this side's sheet of the pair (as opened now) and listens to its events.
    void bindSheet(ClsComparePair &pair);
    void unbindSheet();
    // Takes the side's application as it is now (hosting makes its window).
    void takeApp();
    // Hosts the side's window in the frame through the view's host, with the pair's sheet
    // shown alone.
    void host(SideWindowHost &windowHost, int frame);
    // The hosted window can no longer be sized by the user and has no command bars.
    void fixWindow();
    // The side's window fits its frame again; errors leave it as it was.
    void fitFrame();
    void zoom(int percent);
    // The compared sheet is shown alone again (after the workbook was reopened).
    void showSheetAlone();
    // The file name of the workbook the application shows; false when it cannot tell.
    bool workbookName(QString *name) const;
    // The rows the alignment inserted are not the user's changes.
    void markSaved();

    // Closing without a question from the spreadsheet: alerts go off, and come back after.
    void silenceAlerts();
    void restoreAlerts();

signals:
    void changed(Side side, const excel::Range &target);
    void selectionChanged(Side side);

private:
    Side m_Side;
    std::shared_ptr<TSingleSideConfig> m_Config;
    AppRef m_App;
    SheetRef m_Sheet;
    int m_ChangeId = 0;
    int m_SelectId = 0;
    bool m_Alerts = true; // DisplayAlerts before the view turned it off
};
