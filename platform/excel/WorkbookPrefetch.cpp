#include "platform/excel/WorkbookPrefetch.h"

#include "platform/excel/WorkbookFile.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <exception>

namespace excel {

WorkbookPrefetch::~WorkbookPrefetch()
{
    // Nobody takes the result any more: a long read is not finished for nothing.
    stop();
    wait();
}

void WorkbookPrefetch::wait()
{
    if (m_thread.joinable()) m_thread.join();
}

void WorkbookPrefetch::stop()
{
    if (m_control) m_control->stop();
}

bool WorkbookPrefetch::finished(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (milliseconds > 0)
        m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_done; });
    return m_done;
}

void WorkbookPrefetch::start(const QString &path)
{
    stop();
    wait();
    m_path = QFileInfo(path).absoluteFilePath();
    m_control = std::make_unique<ReadControl>();
    m_data = std::make_unique<WorkbookData>();
    m_error.clear();
    m_ok = false;
    m_pending = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = false;
    }
    m_thread = std::thread([this] {
        try {
            m_ok = WorkbookFile::read(m_path, m_data.get(), &m_error, m_control.get());
        } catch (const std::exception &e) {
            // Out of memory, most likely: reported as the open would report it.
            m_ok = false;
            m_error = QStringLiteral("Cannot read \"%1\": %2")
                          .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(e.what()));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_ended.notify_all();
    });
}

bool WorkbookPrefetch::holds(const QString &path) const
{
    return m_pending && QFileInfo(path).absoluteFilePath() == m_path;
}

bool WorkbookPrefetch::take(std::unique_ptr<WorkbookData> *out, QString *error)
{
    wait();
    m_pending = false;
    if (!m_ok) {
        if (error) *error = m_error;
        m_data.reset();
        return false;
    }
    *out = std::move(m_data);
    return true;
}

} // namespace excel
