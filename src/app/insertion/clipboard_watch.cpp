#include "app/insertion/clipboard_watch.h"

#include "platform/clipboard/clipboard.h"

namespace tovik {

ClipboardWatch::ClipboardWatch(qint64 since, std::optional<qint32> app, std::optional<qint32> frontmost,
                               CopyPresses presses, bool savedConcealed, double at)
    : since(since)
    , app(app)
    , frontmostAtSend(frontmost)
    , presses(presses)
    , savedConcealed(savedConcealed)
    , sentAt(at)
    , seen(since)
{
}

void ClipboardWatch::look(qint64 count, std::optional<qint32> frontmost, const std::function<bool()>& empty, double at,
                          const std::function<bool(qint64)>& isOwn)
{
    if (count <= seen) {
        // An application may clear the clipboard first and fill it a moment later.
        if (showsForeignWrite && !writes.isEmpty() && writes.last().empty)
            writes.last().empty = empty();
        return;
    }
    QList<qint64> foreign;
    for (qint64 c = seen + 1; c <= count; ++c) {
        if (!isOwn(c))
            foreign.append(c);
    }
    seen = count;
    if (foreign.isEmpty()) {
        showsForeignWrite = false;
        return;
    }
    showsForeignWrite = foreign.last() == count;
    const bool continues = !writes.isEmpty() && at - writes.last().at <= coalescing;
    if (!continues) {
        Write write;
        write.at = at;
        write.inWait = at - sentAt <= answerWait;
        const std::optional<qint32> front = write.inWait ? frontmostAtSend : frontmost;
        write.fromApp = front && app && *front == *app;
        writes.append(write);
    }
    if (showsForeignWrite)
        writes.last().empty = empty();
}

bool ClipboardWatch::writeOpen(double at) const
{
    return !writes.isEmpty() && at - writes.last().at <= coalescing;
}

ClipboardWatch::Verdict ClipboardWatch::verdict(const CopyPresses& now) const
{
    if (writes.isEmpty())
        return Verdict::none;
    if (writes.size() > 1 || !writes.first().fromApp)
        return Verdict::someoneElse;
    const Write& only = writes.first();
    if (only.empty && (!only.inWait || savedConcealed))
        return Verdict::someoneElse;
    if (now.count != presses.count)
        return Verdict::someoneElse;
    return Verdict::answer;
}

const QSet<QString>& ClipboardWatch::concealedTypes()
{
    // The nspasteboard.org markers and the password managers' own types, and beside them
    // the hint that Linux password managers set (KeePassXC, read by Klipper).
    static const QSet<QString> types{
        QStringLiteral("org.nspasteboard.ConcealedType"),
        QStringLiteral("org.nspasteboard.TransientType"),
        QStringLiteral("com.agilebits.onepassword"),
        QStringLiteral("com.typeit4me.clipping"),
        QStringLiteral("Pasteboard generator type"),
        QStringLiteral("de.petermaurer.TransientPasteboardType"),
        platform::ClipboardTypes::kdePasswordManagerHint,
    };
    return types;
}

const QSet<QString>& ClipboardWatch::plainTextTypes()
{
    static const QSet<QString> types{
        QStringLiteral("public.utf8-plain-text"),
        QStringLiteral("public.utf16-plain-text"),
        QStringLiteral("public.utf16-external-plain-text"),
        QStringLiteral("public.plain-text"),
        QStringLiteral("NSStringPboardType"),
        // The X11 names of plain text.
        QStringLiteral("text/plain"),
        QStringLiteral("text/plain;charset=utf-8"),
        QStringLiteral("UTF8_STRING"),
        QStringLiteral("STRING"),
        QStringLiteral("TEXT"),
        QStringLiteral("COMPOUND_TEXT"),
    };
    return types;
}

bool ClipboardWatch::concealed(const QStringList& types)
{
    for (const QString& type : types) {
        if (concealedTypes().contains(type))
            return true;
    }
    return false;
}

bool ClipboardWatch::holdsNothing(const QStringList& types, const std::function<std::optional<QString>()>& text)
{
    QStringList content;
    for (const QString& type : types) {
        if (!type.startsWith(u"org.nspasteboard.") && !concealedTypes().contains(type))
            content.append(type);
    }
    if (content.isEmpty())
        return true;
    for (const QString& type : std::as_const(content)) {
        if (!plainTextTypes().contains(type))
            return false;
    }
    const std::optional<QString> value = text();
    return !value || value->isEmpty();
}

} // namespace tovik
