#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace tovik {

class DictationStore;
struct DictationRecord;

// What the seals and the celebration facts read of one counted dictation (one whose inserted
// text is present and not empty), its texts already judged: a whole history of these is a
// few megabytes, where the records with their texts were a hundred.
struct SealRow {
    QDateTime createdAt;
    QString otherApp; // the app's name, when it names an app other than this one; else empty
    double audioDuration = 0;
    qint64 insertedWords = 0; // InsightsEngine::wordCount of the inserted text
    bool handsFree = false;
    bool cleanTake = false;
    bool bothTongues = false; // Badges::switchesLanguage
    quint8 secrets = 0; // the secret seals whose phrase it says, as bits (SealRow::secretIds order)
    // Its text reached a field (SealRows::arrived): only such rows earn seals.
    bool arrived = true;
    // Set on rows made over records the caller holds, whose texts are judged only when an
    // evaluation asks (insertedWords, cleanTake, bothTongues and secrets then stay unset).
    const DictationRecord* held = nullptr;

    // The secret seals' ids, in catalogue order: bit i of `secrets` stands for the i-th.
    static const QStringList& secretIds();

    bool operator==(const SealRow&) const = default;
};

// Makes the rows of records, one at a time, keeping nothing of the records. App names are
// shared between rows.
class SealRowMaker {
public:
    SealRowMaker();
    ~SealRowMaker();
    SealRowMaker(const SealRowMaker&) = delete;
    SealRowMaker& operator=(const SealRowMaker&) = delete;

    // The row of the record; counted or not (the callers that judge only counted records
    // leave the others out).
    SealRow row(const DictationRecord& record);
    // The same, the inserted text's word count and the clean take given by a caller that
    // has cut the texts into words already (the insights' digest).
    SealRow row(const DictationRecord& record, qint64 insertedWords, bool cleanTake);
    // The row of a record that outlives it, its texts left to be judged when asked.
    SealRow heldRow(const DictationRecord& record);

    // What a row says of its texts, judged now for a held row.
    static qint64 insertedWords(const SealRow& row);
    bool cleanTake(const SealRow& row);
    bool bothTongues(const SealRow& row);
    quint8 secrets(const SealRow& row);

private:
    class Phrases;
    // The record's time, app, length, words and mode.
    SealRow plainRow(const DictationRecord& record);

    std::unique_ptr<Phrases> phrases_;
    QHash<QString, QString> apps_;
};

namespace SealRows {

// A clean take is thirty seconds or more with 40 words or more heard and no filler among
// them, but for these: heard, they spoil it only where cleanup took them out.
const QSet<QString>& keptFillers();

// A dictation whose insertion outcome is this record word put its text in a field: not one
// left on the clipboard ("copied", "failed"), kept in History where the desktop lets no
// clipboard of ours reach other applications ("kept") or kept back as a command offer ("held"). A
// record with no outcome, as older histories hold, counts as arrived.
bool arrived(const std::optional<QString>& insertionMode);

// The rows of the counted records, in the order given.
QList<SealRow> of(const QList<DictationRecord>& records);
// The same as held rows (SealRowMaker::heldRow): the records must outlive them.
QList<SealRow> held(const QList<DictationRecord>& records);
QList<SealRow> held(const QList<const DictationRecord*>& records);
// The rows of the newest `limit` counted dictations (all when negative), newest first, read
// a record at a time (DictationStore::eachForSeals). Throws as the store's reads do.
QList<SealRow> read(DictationStore& store, int limit);

} // namespace SealRows

} // namespace tovik
