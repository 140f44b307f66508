#include "engine/WorkbookReadWait.h"

#include "core/ClsLanguage.h"
#include "engine/CompareHost.h"
#include "engine/CompareProgressBar.h"
#include "engine/ModCompare.h"
#include "platform/excel/WorkbookPrefetch.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace {

// How often the event loop gets a turn while the read goes on.
const int kStepMs = 30;

// The line a cancelled read left in the status bar, and the side whose read it was.
QString g_cancelledLine;
const void *g_cancelledSide = nullptr;
bool g_readingOutsideRun = false;

QString text(const char *key, const char *defaultText)
{
    ClsLanguage language;
    return language.ReadString(QStringLiteral("ModExcel"), QLatin1String(key),
                               QString::fromUtf8(defaultText));
}

// A later read of the side that was cancelled ended: the line saying so is no longer true. A
// line something else has written since stays.
void takeBackCancelledLine(CompareHost *window, const void *side)
{
    if (!side || side != g_cancelledSide) return;
    if (window && window->StatusText() == g_cancelledLine) window->ShowStatusText(QString());
    g_cancelledSide = nullptr;
    g_cancelledLine.clear();
}

} // namespace

bool WorkbookReadWait::ReadingOutsideRun()
{
    return g_readingOutsideRun;
}

bool WorkbookReadWait::Wait(excel::WorkbookPrefetch &read, const QString &file, CompareHost *host,
                            const void *side)
{
    // Without an event loop to keep alive (a program without windows, another thread) the read
    // is simply waited for by whoever takes it.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return true;
    // A Cancel given to an earlier run or read is not meant for this read; inside a run, the
    // run's Cancel stops it too.
    const bool inRun = ModCompare::IsCompareRunning();
    if (!inRun) ModCompare::SetCancelCompare(false);
    CompareHost *window = host;
    if (read.finished(QuietMs)) {
        takeBackCancelledLine(window, side);
        return true;
    }

    CompareProgressBar *bar = window ? window->ProgressBar1() : nullptr;
    if (window) {
        window->ShowForProgress();
        window->InCompare(true);
        window->ShowStatusText(text("Reading", "正在读取工作簿 %1 ……").arg(file));
    }
    if (bar) {
        bar->setVisible(true);
        bar->setValue(0);
    }
    bool cancelled = false;
    const bool outer = g_readingOutsideRun;
    g_readingOutsideRun = !inRun;
    while (!read.finished(kStepMs)) {
        QCoreApplication::processEvents();
        if (bar) bar->setValue(std::max(0, read.percent()));
        if (!cancelled && ModCompare::IsCancelCompare()) {
            // The read ends at its next chunk; the loop goes on until it has.
            read.stop();
            cancelled = true;
        }
    }
    g_readingOutsideRun = outer;
    if (bar && !inRun) bar->setVisible(false);
    if (cancelled) {
        g_cancelledLine = text("ReadCancelled", "已取消读取工作簿 %1").arg(file);
        g_cancelledSide = side;
    } else {
        takeBackCancelledLine(nullptr, side);
    }
    if (window) {
        window->ShowStatusText(cancelled ? g_cancelledLine : QString());
        window->InCompare(false);
    }
    return !cancelled;
}
