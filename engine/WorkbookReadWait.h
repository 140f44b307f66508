#pragma once

#include <QString>

class CompareHost;

namespace excel {
class WorkbookPrefetch;
}

// Waits for a workbook that is read on a thread of its own while the event loop runs, so that
// no window freezes however long the read takes. A read that ends within a moment shows nothing;
// a longer one makes the main window busy (its Cancel button shows), moves its progress bar and
// names the workbook in its status line. Cancel stops the read at its next chunk.
class WorkbookReadWait
{
public:
    // False when the user cancelled the read: it was stopped and the status line says so.
    // True when it ended by itself, with or without a result (take it from the read).
    // `host` shows the busy state, progress and status line; none: the read is waited for
    // quietly. The side names who reads: its next read that ends takes back the line a
    // cancelled one left.
    static bool Wait(excel::WorkbookPrefetch &read, const QString &file, CompareHost *host,
                     const void *side = nullptr);
    // A read outside a comparison run is being waited for: Cancel then asks about the read.
    static bool ReadingOutsideRun();
    // How long a read may take before the wait shows itself, in milliseconds.
    static constexpr int QuietMs = 150;
};
