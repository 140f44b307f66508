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

QString text(const char *key, const char *defaultText)
{
    ClsLanguage language;
    return language.ReadString(QStringLiteral("ModExcel"), QLatin1String(key),
                               QString::fromUtf8(defaultText));
}

} // namespace

bool WorkbookReadWait::Wait(excel::WorkbookPrefetch &read, const QString &file, CompareHost *host)
{
    // Without an event loop to keep alive (a program without windows, another thread) the read
    // is simply waited for by whoever takes it.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return true;
    // A Cancel given to an earlier run or read is not meant for this read; inside a run, the
    // run's Cancel stops it too.
    const bool inRun = ModCompare::IsCompareRunning();
    if (!inRun) ModCompare::SetCancelCompare(false);
    if (read.finished(QuietMs)) return true;

    CompareHost *window = host;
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
    while (!read.finished(kStepMs)) {
        QCoreApplication::processEvents();
        if (bar) bar->setValue(std::max(0, read.percent()));
        if (!cancelled && ModCompare::IsCancelCompare()) {
            // The read ends at its next chunk; the loop goes on until it has.
            read.stop();
            cancelled = true;
        }
    }
    if (bar && !inRun) bar->setVisible(false);
    if (window) {
        window->ShowStatusText(cancelled ? text("ReadCancelled", "已取消读取工作簿 %1").arg(file)
                                         : QString());
        window->InCompare(false);
    }
    return !cancelled;
}
