#pragma once

#include "core/error.h"

namespace tovik {

// The failures of a model request that are not transport or HTTP failures. The cleanup
// providers raise refused, badResponse and empty; command mode raises the other three.
class CleanupError final : public Error {
public:
    enum class Kind { refused, badResponse, empty, tooLong, cutOff, needsSelection };

    static CleanupError refused(const QString& message)
    {
        return {Kind::refused, QStringLiteral("Model refused: ") + message, message};
    }
    static CleanupError badResponse(const QString& message)
    {
        return {Kind::badResponse, QStringLiteral("Bad response: ") + message, message};
    }
    static CleanupError empty() { return {Kind::empty, QStringLiteral("Model returned no text"), {}}; }
    static CleanupError tooLong() { return {Kind::tooLong, QStringLiteral("Selection too long for one command"), {}}; }
    static CleanupError cutOff() { return {Kind::cutOff, QStringLiteral("Answer cut off at the output limit"), {}}; }
    static CleanupError needsSelection()
    {
        return {Kind::needsSelection, QStringLiteral("Instruction needs selected text"), {}};
    }

    Kind kind() const { return m_kind; }
    // The text of refused and badResponse; empty for the other kinds.
    const QString& payload() const { return m_payload; }

    bool operator==(const CleanupError& other) const
    {
        return m_kind == other.m_kind && m_payload == other.m_payload;
    }

private:
    CleanupError(Kind kind, QString description, QString payload)
        : Error(std::move(description))
        , m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind;
    QString m_payload;
};

} // namespace tovik
