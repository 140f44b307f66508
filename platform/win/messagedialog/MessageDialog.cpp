#include "platform/win/messagedialog/MessageDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace win {

namespace {

struct Choice
{
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<Choice> choicesOf(int style)
{
    switch (style & 7) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort},
                {QMessageBox::Retry, vbRetry},
                {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// What a title bar takes besides the title: the window's icon and its three buttons.
constexpr int kTitleBarRoom = 120;

Q_LOGGING_CATEGORY(lcMessage, "quorva.message")

// The prompt as it fits on the screen: a box wraps its lines at about half the screen's width
// (500 pixels at most), so a line is shortened in the middle to a few such rows and, when the
// rows still take more than half the screen's height, lines in the middle give way to "…".
// A report folder's megabyte value or a path of a thousand folders would otherwise make a box
// taller (or, on a small screen, wider) than the screen, its buttons out of reach.
QString fittedPrompt(const QString &prompt, const QFontMetrics &metrics, const QRect &screen)
{
    const QString ellipsis(QChar(0x2026));
    const int rowWidth = std::max(200, std::min(screen.width() / 2, 500));
    const int lineWidth = rowWidth * 3;
    const int maxRows = std::max(4, screen.height() / 2 / std::max(1, metrics.lineSpacing()));
    QStringList lines = prompt.split(QLatin1Char('\n'));
    std::vector<int> rows;
    rows.reserve(size_t(lines.size()));
    int total = 0;
    for (QString &line : lines) {
        // Measuring a megabyte line is slow and pointless: no more than fits is measured.
        const int room = lineWidth / std::max(1, metrics.averageCharWidth()) * 4;
        if (line.size() > room * 2) line = line.left(room) + ellipsis + line.right(room);
        if (metrics.horizontalAdvance(line) > lineWidth)
            line = metrics.elidedText(line, Qt::ElideMiddle, lineWidth);
        rows.push_back(std::max(1, (metrics.horizontalAdvance(line) + rowWidth - 1) / rowWidth));
        total += rows.back();
    }
    if (total > maxRows) {
        // The first lines and the last (what a message says, and the reason it gives last).
        QStringList head, tail;
        int used = 1, front = 0;
        qsizetype back = lines.size() - 1;
        while (front <= back) {
            const bool takeFront = head.size() <= tail.size();
            const int need = rows[size_t(takeFront ? front : back)];
            if (used + need > maxRows) break;
            used += need;
            if (takeFront)
                head.append(lines[front++]);
            else
                tail.prepend(lines[back--]);
        }
        lines = head + QStringList{ellipsis} + tail;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int MessageDialog::show(const QString &prompt, int style, const QString &title)
{
    const std::vector<Choice> choices = choicesOf(style);
    QMessageBox box(iconOf(style), title.isEmpty() ? m_defaultTitle : title, QString(),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const QString shown =
        screen ? fittedPrompt(prompt, box.fontMetrics(), screen->availableGeometry()) : prompt;
    // Whatever the box cannot show whole goes to the log whole.
    if (shown != prompt)
        qCInfo(lcMessage).noquote()
            << "A message was shortened to fit the screen; in full:" << prompt;
    box.setText(shown);
    // A short prompt makes a narrow box, whose title the window manager cuts to "Q..." between
    // its icon and buttons: the box is kept wide enough for the title to show whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int wanted =
            std::min(box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarRoom, 480);
        grid->addItem(new QSpacerItem(wanted, 0), grid->rowCount(), 0, 1, grid->columnCount());
    }
    for (const Choice &c : choices)
        box.addButton(c.button);
    size_t defaultIndex = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (defaultIndex >= choices.size()) defaultIndex = 0; // a default the box lacks: the first
    box.setDefaultButton(choices[defaultIndex].button);
    const int safe = safeAnswer(style);
    for (const Choice &c : choices)
        if (c.answer == safe) box.setEscapeButton(c.button);
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    for (const Choice &c : choices)
        if (clicked && box.button(c.button) == clicked) return c.answer;
    return safe;
}

} // namespace win
