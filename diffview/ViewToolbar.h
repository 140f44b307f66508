#pragma once

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStyle;
class QToolButton;
class QWidget;

// The difference view's toolbar row: Next and Previous (the two copy buttons stay hidden), the
// "no more differences" line, the zoom box, Compare again, Quit, the session options and the
// result line. The view makes the controls (their names are the language file's keys); this
// dresses, places and switches them.
class ViewToolbar
{
public:
    // Design-time height, twips.
    static constexpr int kHeight = 450;

    struct Controls
    {
        QWidget *bar = nullptr;
        QList<QToolButton *> buttons; // buttons 1 to 4
        QLineEdit *noMoreDiff = nullptr;
        QComboBox *zoom = nullptr;
        QPushButton *compareAgain = nullptr;
        QPushButton *quit = nullptr;
        QPushButton *options = nullptr;
        QLineEdit *result = nullptr;
    };

    explicit ViewToolbar(const Controls &controls);

    // Pictures, keys and tips of the buttons.
    void dress(QStyle *style);
    // Design-time places in the row; the widths grow to what the captions need. The window's
    // layout places the row itself.
    void place();
    // Once the sides are hosted: Next and Previous only, the tips, the boxes at the top.
    void init();
    // Commands wait while Compare again compares.
    void setBusy(bool busy);

private:
    void chain();

    Controls m_C;
};
