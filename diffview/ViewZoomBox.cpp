#include "diffview/ViewZoomBox.h"

#include "core/ModCommon.h"
#include "platform/text/BasicText.h"
#include "platform/win/dialogs/MessageBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

ViewZoomBox::ViewZoomBox(QComboBox *box, TextFn text, QObject *parent)
    : QObject(parent), m_Box(box), m_Text(std::move(text))
{
    m_Box->setEditable(true);
    m_Box->setInsertPolicy(QComboBox::NoInsert);
    m_Box->installEventFilter(this);
    if (m_Box->lineEdit()) m_Box->lineEdit()->installEventFilter(this);
}

void ViewZoomBox::fill()
{
    m_Box->clear();
    for (int percent = 10; percent <= 100; percent += 10)
        m_Box->addItem(QString::number(percent) + QLatin1Char('%'));
    for (int percent = 200; percent <= 400; percent += 100)
        m_Box->addItem(QString::number(percent) + QLatin1Char('%'));
    // The list's entry is the one shown, so that its arrow keys step from 100%.
    m_Box->setCurrentIndex(m_Box->findText(QStringLiteral("100%")));
    m_Box->setEditText(QStringLiteral("100%"));
}

void ViewZoomBox::showPercent(int percent)
{
    m_Box->setEditText(QString::number(percent) + QLatin1Char('%'));
}

double ViewZoomBox::entered()
{
    QString typed = m_Box->currentText();
    if (typed.endsWith(QLatin1Char('%'))) typed.chop(1);
    float v = float(BasicText::val(typed));
    if (v < 1) {
        v = 1;
        m_Box->setEditText(QStringLiteral("1"));
    } else if (v > 10000) {
        v = 10000;
        m_Box->setEditText(QStringLiteral("10000"));
    }
    if (v < 10 || v > 400)
        ModCommon::ShowMsg(m_Text(QStringLiteral("ValidSizeRange"), QStringLiteral("有效范围是")) +
                               QStringLiteral(" 10-400"),
                           win::vbCritical, QString());
    return v;
}

bool ViewZoomBox::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched != m_Box && watched != m_Box->lineEdit()) || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterPressed();
        return true;
    case Qt::Key_Backspace:
        return false;
    default:
        break;
    }
    // Typed characters: digits only. Keys without a character (arrows, Delete) pass.
    const QString typed = key->text();
    return !typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7f &&
           !(typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9'));
}
