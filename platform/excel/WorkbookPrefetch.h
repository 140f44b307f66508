#pragma once

#include "platform/excel/ReadControl.h"
#include "platform/excel/WorkbookData.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace excel {

// Reads one workbook file on a thread of its own while the caller does other work: two
// workbooks that are compared are independent until the comparison starts, so both can be read
// at once, and a window stays live while a large one is read. Workbooks::Open takes what was
// read for the same path. The thread touches nothing but the file, the data it fills and its
// control; the caller can follow the read (finished, percent) and stop it (stop). The object
// stops the read and waits for it when it ends.
class WorkbookPrefetch
{
public:
    WorkbookPrefetch() = default;
    ~WorkbookPrefetch();
    WorkbookPrefetch(const WorkbookPrefetch &) = delete;
    WorkbookPrefetch &operator=(const WorkbookPrefetch &) = delete;

    // Starts reading the file; a read already started is stopped, waited for and dropped first.
    void start(const QString &path);
    // Whether a read of this file (by absolute path) was started and not taken yet.
    bool holds(const QString &path) const;
    // Whether the read has ended (true when none was started); waits up to `milliseconds` for
    // it to end.
    bool finished(int milliseconds = 0);
    // How far the read is, 0 to 100; -1 while that is not known.
    int percent() const { return m_control ? m_control->percent() : -1; }
    // Asks the read to stop at its next chunk; it then ends without a result.
    void stop();
    bool stopped() const { return m_control && m_control->stopped(); }
    // Waits for the read and hands over its result, once: true with *out filled, false with
    // *error naming the file and the reason.
    bool take(std::unique_ptr<WorkbookData> *out, QString *error);

private:
    void wait();

    QString m_path;
    std::thread m_thread;
    std::unique_ptr<ReadControl> m_control;
    std::unique_ptr<WorkbookData> m_data;
    QString m_error;
    bool m_ok = false;
    bool m_pending = false;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = true; // guarded by m_mutex
};

} // namespace excel
