#pragma once

#include <QList>
#include <QtGlobal>

namespace tovik {

// The clipboard change counts the program produced itself, oldest first, so that its
// own writes are never taken for another program's.
struct ClipboardLedger {
    static constexpr int capacity = 256;

    QList<qint64> counts;

    void wrote(qint64 before, qint64 after);
    bool isOwn(qint64 count) const { return counts.contains(count); }

    bool operator==(const ClipboardLedger&) const = default;
};

} // namespace tovik
