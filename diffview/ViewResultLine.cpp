#include "diffview/ViewResultLine.h"

#include "engine/ClsComparePair.h"
#include "engine/ClsTxtCompareResult.h"

#include <QLineEdit>

ViewResultLine::ViewResultLine(QLineEdit *result, QLineEdit *noMoreDiff, TextFn text)
    : m_Result(result), m_NoMoreDiff(noMoreDiff), m_Text(std::move(text))
{
}

void ViewResultLine::style()
{
    for (QLineEdit *line : {m_NoMoreDiff, m_Result}) {
        line->setReadOnly(true);
        line->setFrame(false);
        line->setFocusPolicy(Qt::NoFocus);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        line->setPalette(palette);
    }
    QPalette red = m_NoMoreDiff->palette();
    red.setColor(QPalette::Text, QColor(192, 0, 0));
    m_NoMoreDiff->setPalette(red);
}

void ViewResultLine::show(const ClsComparePair &pair, int diffCount)
{
    ClsTxtCompareResult &recorder = *pair.GetTxtRecorder();
    m_Result->setToolTip(QString());
    if (!pair.wasCompared())
        // Empty results of a pair that was not compared say nothing about its sheets.
        m_Result->setText(m_Text(QStringLiteral("NotCompared"), QStringLiteral("没有比较")));
    else if (pair.wasCancelled()) {
        // Rows the comparison did not reach look equal or unmatched: the line says so.
        m_Result->setText(
            m_Text(QStringLiteral("CancelledResult"), QStringLiteral("比较已取消：差异行数：%1"))
                .arg(diffCount));
        m_Result->setToolTip(m_Text(QStringLiteral("CancelledResultTip"),
                                    QStringLiteral("比较被取消，这里只有取消之前比较过的行")));
    } else if (recorder.GetLeftSingleRows().count() != 0 ||
               recorder.GetRightSingleRows().count() != 0 || pair.DiffRowCount() != 0)
        m_Result->setText(QStringLiteral("差异行数：") + QString::number(diffCount));
    else
        m_Result->setText(QStringLiteral("完全相等"));
    m_Result->setVisible(true);
}

void ViewResultLine::showNoMoreDiff(bool show)
{
    m_NoMoreDiff->setVisible(show);
}
