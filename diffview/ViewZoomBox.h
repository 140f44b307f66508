#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;

// The difference view's zoom box: a list of percentages that also takes a typed number. Typing
// takes digits only; Enter, or an entry picked from the list, asks for that zoom.
class ViewZoomBox : public QObject
{
    Q_OBJECT

public:
    using TextFn = std::function<QString(const QString &key, const QString &defaultText)>;

    // `text` gives the messages in the program's language.
    ViewZoomBox(QComboBox *box, TextFn text, QObject *parent);

    // The list from 10% to 400%, standing on 100%.
    void fill();
    // Shows a zoom in force (after Compare again).
    void showPercent(int percent);
    // The entered zoom: 1 to 10000, out of 10-400 after a message.
    double entered();

signals:
    // Enter in the box.
    void enterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_Box;
    TextFn m_Text;
};
