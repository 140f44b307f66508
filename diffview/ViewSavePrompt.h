#pragma once

#include "engine/Side.h"

#include <QObject>
#include <functional>

class QWidget;
class ViewSide;

// The question the difference view asks before it closes or compares again with unsaved
// changes: which changed sides to save. The ticked sides are saved; once the question is
// answered, the sides left unsaved close without a question from the spreadsheet. The answer
// never reaches a view that is gone: the prompt is the view's child and this object its member.
class ViewSavePrompt : public QObject
{
    Q_OBJECT

public:
    // Saves one side; gives 0 when it was not saved.
    using SaveFn = std::function<int(Side side)>;

    ViewSavePrompt(QWidget *view, ViewSide &left, ViewSide &right, SaveFn save);

    // Asks, saves and calls `then` with 2 (saved what was ticked), 1 (don't save) or 0
    // (cancelled, or a save failed: stop).
    void ask(std::function<void(int)> then);
    // The question is open.
    bool open() const { return m_Open; }

private:
    QWidget *m_View;
    ViewSide &m_Left;
    ViewSide &m_Right;
    SaveFn m_Save;
    bool m_Open = false;
};
