#include "core/text/snippet.h"

#include <QJsonDocument>
#include <cmath>

#include "core/text/reference_date.h"

namespace tovik {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString answers the nil UUID for text it cannot read; the nil UUID's own
    // text is still a valid identifier.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

QJsonObject toJson(const Snippet& snippet)
{
    return QJsonObject{
        {QStringLiteral("id"), uuidText(snippet.id)},
        {QStringLiteral("trigger"), snippet.trigger},
        {QStringLiteral("text"), snippet.text},
        {QStringLiteral("created"), secondsSinceReferenceDate(snippet.created)},
        {QStringLiteral("uses"), snippet.uses},
    };
}

std::optional<Snippet> snippetFromJson(const QJsonObject& object)
{
    const auto id = object.value(QStringLiteral("id"));
    const auto trigger = object.value(QStringLiteral("trigger"));
    const auto text = object.value(QStringLiteral("text"));
    const auto created = referenceDateFromJson(object.value(QStringLiteral("created")));
    const auto uses = object.value(QStringLiteral("uses"));
    if (!id.isString() || !trigger.isString() || !text.isString() || !created || !uses.isDouble())
        return std::nullopt;
    const auto uuid = uuidFromText(id.toString());
    const double count = uses.toDouble();
    if (!uuid || count != std::floor(count) || std::abs(count) > 9.0e15)
        return std::nullopt;
    return Snippet{*uuid, trigger.toString(), text.toString(), *created, qint64(count)};
}

QJsonArray snippetsToJson(const QList<Snippet>& snippets)
{
    QJsonArray array;
    for (const auto& snippet : snippets)
        array.append(toJson(snippet));
    return array;
}

std::optional<QList<Snippet>> snippetsFromJson(const QJsonArray& array)
{
    QList<Snippet> snippets;
    snippets.reserve(array.size());
    for (const auto& value : array) {
        if (!value.isObject())
            return std::nullopt;
        auto snippet = snippetFromJson(value.toObject());
        if (!snippet)
            return std::nullopt;
        snippets.append(std::move(*snippet));
    }
    return snippets;
}

QByteArray encodeSnippets(const QList<Snippet>& snippets)
{
    return QJsonDocument(snippetsToJson(snippets)).toJson(QJsonDocument::Compact);
}

QList<Snippet> decodeSnippets(const QByteArray& data)
{
    const auto document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return {};
    return snippetsFromJson(document.array()).value_or(QList<Snippet>{});
}

} // namespace tovik
