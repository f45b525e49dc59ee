#include "core/text/snippet_import.h"

#include <QSet>
#include <QUuid>

#include "core/text/snippets.h"
#include "core/text/unicode_text.h"

namespace tovik::SnippetImport {

QString fullLine(const QLocale& locale)
{
    return QStringLiteral("Snippets hold up to ") + locale.toString(int(maxSnippets)) + u'.';
}

std::variant<QList<Pair>, DictionaryImport::Failure> parse(const QByteArray& data)
{
    if (data.size() > DictionaryImport::maxBytes)
        return DictionaryImport::Failure::tooLarge;
    const auto text = DictionaryImport::decode(data);
    if (!text)
        return DictionaryImport::Failure::unreadable;
    const QChar separator = DictionaryImport::separator(*text);
    QList<Pair> pairs;
    for (const auto& row : DictionaryImport::csvRows(*text, separator)) {
        const QString trigger = unicode::trimmedWhiteSpace(row.value(0));
        const QString body = unicode::trimmedWhiteSpace(row.mid(1).join(separator));
        if (Snippets::normalize(trigger).isEmpty() || body.isEmpty())
            continue;
        pairs.append(Pair{trigger, unicode::graphemePrefix(body, maxText).toString()});
    }
    static const QStringList headerCues = {
        QStringLiteral("cue"), QStringLiteral("say"), QStringLiteral("trigger"), QStringLiteral("phrase"),
        QStringLiteral("what you say"), QStringLiteral("what you'll say"),
    };
    if (!pairs.isEmpty() && headerCues.contains(unicode::lower(pairs.first().trigger)))
        pairs.removeFirst();
    if (pairs.isEmpty())
        return DictionaryImport::Failure::empty;
    return pairs;
}

Plan plan(const QList<Pair>& pairs, const QList<Snippet>& existing, const QDateTime& now)
{
    QSet<QString> seen;
    for (const auto& snippet : existing)
        seen.insert(Snippets::normalize(snippet.trigger));
    qsizetype room = std::max<qsizetype>(0, maxSnippets - existing.size());
    Plan out;
    for (const auto& pair : pairs) {
        const QString key = Snippets::normalize(pair.trigger);
        if (seen.contains(key)) {
            ++out.already;
        } else if (room == 0) {
            ++out.overCap;
        } else {
            seen.insert(key);
            out.snippets.append(Snippet{QUuid::createUuid(), pair.trigger, pair.text, now, 0});
            --room;
        }
    }
    return out;
}

QList<Snippet> apply(const Plan& plan, const QList<Snippet>& existing)
{
    QList<Snippet> out = existing;
    const qsizetype room = std::max<qsizetype>(0, maxSnippets - existing.size());
    out.append(plan.snippets.first(std::min(room, plan.snippets.size())));
    return out;
}

} // namespace tovik::SnippetImport
