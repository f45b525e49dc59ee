#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <mutex>

namespace tovik {

struct DictationRecord;

// The local book of usage tallies. So far it counts in memory what the dictation
// pipeline reports; its stored form, the samples and the sending come with the product
// data. Thread-safe.
class ProductDataBook {
public:
    static ProductDataBook& shared();

    // One use of a named feature in the day's tally ("undo_cancel").
    void used(const QString& feature, const QDateTime& now);
    // A dictation edited after insertion with that many words; nothing below one word.
    void edited(const QString& finalText, int words, const QDateTime& now);
    // A stored dictation (secure: its text went into a password field).
    void dictation(const DictationRecord& record, bool secure);

    int uses(const QString& feature) const;
    int edits() const;
    int editedWords() const;
    int dictations() const;
    int secureDictations() const;
    void clear();

private:
    mutable std::mutex m_lock;
    QMap<QString, int> m_uses;
    int m_edits = 0;
    int m_editedWords = 0;
    int m_dictations = 0;
    int m_secure = 0;
};

namespace ProductDataHooks {
// Records a stored dictation in the book.
void dictation(const DictationRecord& record, bool secure);
} // namespace ProductDataHooks

} // namespace tovik
