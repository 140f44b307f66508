#pragma once

#include <atomic>
#include <cstdint>

namespace excel {

// Watches and stops a workbook read that runs on a thread of its own, from the thread that
// waits for it: the reader counts the bytes it has inflated of the parts it streams (the
// worksheets and the shared strings) against their total, and stops at its next chunk once
// stop() was called.
class ReadControl
{
public:
    void stop() { m_stop = true; }
    bool stopped() const { return m_stop; }

    // The bytes the streamed parts inflate to, once the reader knows them.
    void setTotal(std::int64_t bytes) { m_total = bytes; }
    // Counts bytes read; false once the read is to stop.
    bool advance(std::int64_t bytes)
    {
        m_done += bytes;
        return !m_stop;
    }
    // How far the read is, 0 to 100; -1 while the total is not known.
    int percent() const;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_done{0};
    std::atomic<std::int64_t> m_total{0};
};

} // namespace excel
