#include "app/insertion/clipboard_ledger.h"

namespace tovik {

void ClipboardLedger::wrote(qint64 before, qint64 after)
{
    if (before >= after)
        return;
    for (qint64 count = before + 1; count <= after; ++count)
        counts.append(count);
    if (counts.size() > capacity)
        counts.remove(0, counts.size() - capacity);
}

} // namespace tovik
