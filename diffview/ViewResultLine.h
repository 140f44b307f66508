#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClsComparePair;
class QLineEdit;

// The difference view's result line (how many rows differ, or why the count says little) and
// its "no more differences" line beside the navigation buttons.
class ViewResultLine
{
public:
    using TextFn = std::function<QString(const QString &key, const QString &defaultText)>;

    // `text` gives the texts in the program's language.
    ViewResultLine(QLineEdit *result, QLineEdit *noMoreDiff, TextFn text);

    // Both lines are read-only labels without a frame; "no more differences" is red.
    void style();
    // The result of the pair, whose aligned rows to visit number `diffCount`.
    void show(const ClsComparePair &pair, int diffCount);
    void showNoMoreDiff(bool show);

private:
    QLineEdit *m_Result;
    QLineEdit *m_NoMoreDiff;
    TextFn m_Text;
};
