#include "platform/excel/ReadControl.h"

#include <algorithm>

namespace excel {

int ReadControl::percent() const
{
    const std::int64_t total = m_total;
    if (total <= 0) return -1;
    return int(std::clamp<std::int64_t>(m_done * 100 / total, 0, 100));
}

} // namespace excel
