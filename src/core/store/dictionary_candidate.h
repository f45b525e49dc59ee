#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tovik {

// A word the user corrected right after it was inserted: raw material for dictionary
// suggestions. One row of "dictionaryCandidate", whose own id the record does not carry.
struct DictionaryCandidate {
    static constexpr const char* databaseTableName = "dictionaryCandidate";

    QDateTime createdAt;
    std::optional<qint64> dictationId; // the dictation the word was corrected in
    QString heard; // the word as transcribed and inserted
    QString correctedTo; // what the user changed it to

    bool operator==(const DictionaryCandidate&) const = default;
};

} // namespace tovik
