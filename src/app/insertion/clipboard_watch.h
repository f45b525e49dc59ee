#pragma once

#include "app/insertion/copy_presses.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tovik {

// What one awaited copy has seen of the clipboard: the foreign changes since the
// synthetic copy, grouped into writes, and the verdict on them.
struct ClipboardWatch {
    static constexpr double answerWait = 1.0;
    static constexpr double coalescing = 0.25;

    struct Write {
        double at = 0;
        bool inWait = false;
        bool fromApp = false;
        bool empty = false;
        bool operator==(const Write&) const = default;
    };

    enum class Verdict { none, answer, someoneElse };

    qint64 since = 0;
    std::optional<qint32> app;
    std::optional<qint32> frontmostAtSend;
    CopyPresses presses;
    bool savedConcealed = false;
    double sentAt = 0;
    qint64 seen = 0;
    QList<Write> writes;
    bool showsForeignWrite = false;

    ClipboardWatch() = default;
    ClipboardWatch(qint64 since, std::optional<qint32> app, std::optional<qint32> frontmost, CopyPresses presses,
                   bool savedConcealed, double at);

    void look(qint64 count, std::optional<qint32> frontmost, const std::function<bool()>& empty, double at,
              const std::function<bool(qint64)>& isOwn);
    bool writeOpen(double at) const;
    Verdict verdict(const CopyPresses& now) const;

    // The marker types of password and clipboard managers that mean "do not keep".
    static const QSet<QString>& concealedTypes();
    static const QSet<QString>& plainTextTypes();
    static bool concealed(const QStringList& types);
    static bool holdsNothing(const QStringList& types, const std::function<std::optional<QString>()>& text);

    bool operator==(const ClipboardWatch&) const = default;
};

} // namespace tovik
