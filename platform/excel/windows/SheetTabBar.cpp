#include "platform/excel/windows/SheetTabBar.h"

#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookData.h"
#include "platform/excel/Worksheet.h"

namespace excel {

SheetTabBar::SheetTabBar(QWidget *grid) : QTabBar(grid)
{
    setObjectName(QStringLiteral("qx_sheet_tabs"));
    setShape(QTabBar::RoundedSouth);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_refreshing && index >= 0) emit sheetChosen(tabData(index).toInt());
    });
}

void SheetTabBar::refresh(const std::shared_ptr<Worksheet> &active)
{
    QStringList names;
    QList<int> indexes;
    int current = -1;
    if (active) {
        std::shared_ptr<Workbook> book = active->Parent();
        const auto &sheets = book->data().sheets;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            if (sheets[i]->visible != -1) continue;
            if (sheets[i].get() == &active->data()) current = names.size();
            names.append(sheets[i]->name);
            indexes.append(int(i));
        }
    }
    m_refreshing = true;
    bool same = count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = tabText(i) == names[i] && tabData(i).toInt() == indexes[i];
    if (!same) {
        while (count() > 0)
            removeTab(0);
        for (int i = 0; i < names.size(); ++i) {
            addTab(names[i]);
            setTabData(i, indexes[i]);
        }
    }
    if (current >= 0) setCurrentIndex(current);
    m_refreshing = false;
}

} // namespace excel
