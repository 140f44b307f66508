#pragma once

#include <QTabBar>
#include <memory>

namespace excel {

class Worksheet;

// The sheet tabs at the foot of the sheet window: one per visible sheet of the shown workbook
// (hidden and very hidden sheets have none). A click asks for that sheet; the tabs follow
// whatever sheet is shown.
class SheetTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit SheetTabBar(QWidget *grid);

    // The tabs of the active sheet's workbook, standing on the active sheet's tab.
    void refresh(const std::shared_ptr<Worksheet> &active);

signals:
    // The user chose the tab of the workbook's sheet at that index (of all its sheets).
    void sheetChosen(int index);

private:
    bool m_refreshing = false;
};

} // namespace excel
