#include "core/store/command_record.h"

#include "core/text/unicode_text.h"

#include <QLocale>

namespace tovik {

namespace {

// Texts up to this many characters are kept whole, so a note never saves only a few.
constexpr int keptWholeUpTo = 5100;

} // namespace

CommandRecord::CommandRecord(QDateTime createdAt)
    : createdAt(std::move(createdAt))
{
}

bool CommandRecord::wroteAtCursor() const
{
    return !selectedText || selectedText->isEmpty();
}

bool CommandRecord::addedAfter() const
{
    return insertionMode && insertionMode->startsWith(QStringLiteral("added-"));
}

bool CommandRecord::couldntTellSelection() const
{
    return selectionSource && unsureSources().contains(*selectionSource);
}

QString CommandRecord::added(const QString& outcome)
{
    return QStringLiteral("added-") + outcome;
}

bool CommandRecord::keyedIn(const QString& insertionMode)
{
    return insertionMode.contains(QStringLiteral("pasted")) || insertionMode.contains(QStringLiteral("typed"));
}

const QSet<QString>& CommandRecord::unsureSources()
{
    static const QSet<QString> sources{
        QStringLiteral("copy: unsure"),
        QStringLiteral("copy: not sent"),
        QStringLiteral("copy: late"),
        QStringLiteral("copy: clipboard changed"),
    };
    return sources;
}

std::optional<QString> CommandRecord::kept(const std::optional<QString>& text)
{
    // A text of this few code units cannot have more characters than are kept whole.
    if (!text || text->size() <= keptWholeUpTo)
        return text;
    const qint64 count = unicode::graphemeCount(*text);
    if (count <= keptWholeUpTo)
        return text;
    const qint64 more = count - keptSelectionCharacters;
    return unicode::graphemePrefix(*text, keptSelectionCharacters).toString() + QStringLiteral("\u2026\n\n(")
        + QLocale().toString(more)
        + QStringLiteral(" more characters, not kept in History)");
}

} // namespace tovik
