#pragma once

#include <QString>
#include <optional>

namespace tovik {

// One model call's answer. Times are seconds from the start of the request.
struct CleanupOutput {
    // Trimmed of white space at both ends; never empty.
    QString text;
    QString provider;
    QString model;
    std::optional<qint64> inputTokens;
    std::optional<qint64> cachedInputTokens;
    std::optional<qint64> outputTokens;
    // Until the first text fragment.
    std::optional<double> firstToken;
    double total = 0;
    // The vendor stopped the answer early (the output limit).
    bool incomplete = false;

    bool operator==(const CleanupOutput&) const = default;
};

} // namespace tovik
