#pragma once

#include "core/cleanup/cleanup_output.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <initializer_list>
#include <optional>

namespace tovik {

// What one streamed model answer has gathered so far: its text, token counts and times.
class StreamedAnswer {
public:
    // Starts the clock of the request (the current clock's uptime).
    StreamedAnswer();

    // Appends a text fragment; the first one, even empty, fixes the first-token time.
    void append(const QString& fragment);

    std::optional<qint64> inputTokens;
    std::optional<qint64> cachedInputTokens;
    std::optional<qint64> outputTokens;
    bool incomplete = false;

    // The output for the text gathered, trimmed; throws CleanupError::empty when nothing is left.
    CleanupOutput finish(const QString& provider, const QString& model) const;

    // The JSON object of one event's data, or none for text that is not an object with a
    // string "type".
    static std::optional<QJsonObject> event(const QString& data);
    // The string reached by the keys, or none when a step is not an object or the end is
    // not a string.
    static std::optional<QString> stringAt(const QJsonObject& object, std::initializer_list<const char*> keys);
    // A whole number, or none for a value that is missing or not one.
    static std::optional<qint64> integer(const QJsonValue& value);

private:
    double m_start;
    QString m_text;
    std::optional<double> m_firstToken;
};

} // namespace tovik
