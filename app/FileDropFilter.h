#pragma once

#include <QObject>

class QMimeData;

// Takes the file drops on the widgets it watches (the main window and its project list): files
// dragged over them are accepted, and a drop is handed on as it came.
class FileDropFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void watch(QObject *target) { target->installEventFilter(this); }

signals:
    void dropped(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
