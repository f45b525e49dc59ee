#pragma once

#include "core/error.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace tovik {

// The failures of the speech engines, also raised by the HTTP helpers. Callers tell the
// cases apart by kind(); description() is the text that is logged and shown.
class STTError final : public Error {
public:
    enum class Kind { missingAPIKey, http, protocolError, connectionClosed, timeout, cancelled };

    // How much of an HTTP error body the description shows, in user-perceived characters.
    static constexpr int httpBodyShown = 300;

    static STTError missingAPIKey(const QString& serviceName)
    {
        return {Kind::missingAPIKey, QStringLiteral("Missing API key for ") + serviceName, 0, serviceName};
    }
    static STTError http(int status, const QString& body)
    {
        return {Kind::http,
                QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(": ")
                    + leadingCharacters(body, httpBodyShown),
                status, body};
    }
    static STTError protocolError(const QString& message)
    {
        return {Kind::protocolError, QStringLiteral("Protocol error: ") + message, 0, message};
    }
    static STTError connectionClosed(const QString& message)
    {
        return {Kind::connectionClosed, QStringLiteral("Connection closed: ") + message, 0, message};
    }
    static STTError timeout() { return {Kind::timeout, QStringLiteral("Timed out"), 0, {}}; }
    static STTError cancelled() { return {Kind::cancelled, QStringLiteral("Cancelled"), 0, {}}; }

    Kind kind() const { return m_kind; }
    // The HTTP status of an http error; 0 for the other kinds.
    int status() const { return m_status; }
    // The text payload: the service's display name (missingAPIKey), the whole body (http),
    // or the message (protocolError, connectionClosed); empty for timeout and cancelled.
    const QString& text() const { return m_text; }

private:
    STTError(Kind kind, QString description, int status, QString text)
        : Error(std::move(description))
        , m_kind(kind)
        , m_status(status)
        , m_text(std::move(text))
    {
    }

    // The first `count` grapheme clusters, so a cut never splits an accent or an emoji.
    static QString leadingCharacters(const QString& text, int count)
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        int seen = 0;
        while (seen < count && finder.toNextBoundary() != -1)
            ++seen;
        return seen < count ? text : text.left(finder.position());
    }

    Kind m_kind;
    int m_status;
    QString m_text;
};

} // namespace tovik
