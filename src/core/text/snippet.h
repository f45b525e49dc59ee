#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovik {

// A spoken cue (`trigger`) that stands for a stored text, inserted literally.
// Identity (for lists and for counting uses) is `id`.
struct Snippet {
    QUuid id;
    QString trigger;
    QString text;
    QDateTime created;
    qint64 uses = 0;

    bool operator==(const Snippet&) const = default;
};

// {"id", "trigger", "text", "created", "uses"}: id as the upper-case 36-character UUID
// text, created in seconds since 2001-01-01 UTC. All keys are required when reading.
QJsonObject toJson(const Snippet& snippet);
std::optional<Snippet> snippetFromJson(const QJsonObject& object);

// The stored list ("snippets"): a list that does not decode as a whole reads as absent,
// which the settings turn into an empty list.
QJsonArray snippetsToJson(const QList<Snippet>& snippets);
std::optional<QList<Snippet>> snippetsFromJson(const QJsonArray& array);
QByteArray encodeSnippets(const QList<Snippet>& snippets);
QList<Snippet> decodeSnippets(const QByteArray& data);

// The UUID in the stored form, and its strict reading (36 characters, either case).
QString uuidText(const QUuid& id);
std::optional<QUuid> uuidFromText(const QString& text);

} // namespace tovik
