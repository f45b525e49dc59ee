#include "core/seals/seal_row.h"

#include "core/brand/brand.h"
#include "core/insights/word_rules.h"
#include "core/seals/badges.h"
#include "core/store/dictation_record.h"
#include "core/store/dictation_store.h"
#include "core/text/unicode_text.h"

#include <array>
#include <bit>
#include <vector>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

// Thirty seconds or more, 40 words or more heard, and no filler.
bool cleanTake(const DictationRecord& record)
{
    if (record.audioDuration < 30 || !record.rawText)
        return false;
    const QStringList raw = InsightsEngine::tokens(*record.rawText);
    if (raw.size() < 40)
        return false;
    for (const QString& token : raw)
        if (InsightsEngine::fillers().contains(token) && !SealRows::keptFillers().contains(token))
            return false;
    const QStringList inserted = InsightsEngine::tokens(record.insertedText.value_or(QString()));
    for (const QString& filler : SealRows::keptFillers())
        if (raw.count(filler) > inserted.count(filler))
            return false;
    return true;
}

// ASCII letters and digits, by character.
constexpr std::array<bool, 128> asciiWordCharacters = [] {
    std::array<bool, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    return table;
}();

// For ASCII text only.
bool asciiWordCharacter(char16_t c)
{
    return asciiWordCharacters[c];
}

// The end of the run of ASCII letters and digits from `at`.
qsizetype wordEnd(QStringView text, qsizetype at)
{
    while (at < text.size() && asciiWordCharacter(text[at].unicode()))
        ++at;
    return at;
}

} // namespace

// The secret phrases a text says. Plain ASCII text is matched in place without case; only
// the phrases whose first word has the word's length are compared at each word.
class SealRowMaker::Phrases {
public:
    Phrases()
    {
        const QStringList& ids = SealRow::secretIds();
        for (auto it = Badges::phrases().cbegin(); it != Badges::phrases().cend(); ++it)
            for (const QString& phrase : it.value())
                phrases_.push_back({quint8(1u << ids.indexOf(it.key())), phrase.split(u' ', Qt::SkipEmptyParts)});
        for (size_t p = 0; p < phrases_.size(); ++p) {
            const QString& first = phrases_[p].words.first();
            const quint32 bit = 1u << quint32(p);
            if (first.size() < qsizetype(byLength_.size()))
                byLength_[size_t(first.size())] |= bit;
            else
                long_ |= bit;
            firstLetters_.push_back(first.front().unicode());
        }
        for (const Phrase& phrase : phrases_) {
            quint32 same = 0;
            for (size_t p = 0; p < phrases_.size(); ++p)
                if (phrases_[p].seal == phrase.seal)
                    same |= 1u << p;
            sameSeal_.push_back(same);
        }
        all_ = phrases_.empty() ? 0 : ~0u >> (32 - phrases_.size());
    }

    // The bits of the secret seals whose phrase the text says.
    quint8 said(const QString& text) const
    {
        quint8 seals = 0;
        quint32 open = all_;
        const auto close = [&](size_t p) {
            open &= ~sameSeal_[p];
            seals |= phrases_[p].seal;
        };
        if (!unicode::isAscii(text)) {
            const QStringList words = Badges::plainWords(text);
            for (size_t p = 0; p < phrases_.size(); ++p)
                if ((open & (1u << p)) && Badges::says(phrases_[p].words, words))
                    close(p);
            return seals;
        }
        // Runs of letters and digits are the words; only a phrase whose first word has the
        // word's length and first letter is compared there.
        const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        for (qsizetype at = 0; at < size && open;) {
            if (!asciiWordCharacter(data[at])) {
                ++at;
                continue;
            }
            const qsizetype end = wordEnd(text, at);
            const size_t length = size_t(end - at);
            quint32 candidates = open & (length < byLength_.size() ? byLength_[length] : long_);
            const char16_t letter = unicode::asciiLower(data[at]);
            while (candidates) {
                const size_t p = size_t(std::countr_zero(candidates));
                candidates &= candidates - 1;
                if (firstLetters_[p] == letter && (open & (1u << p)) && saysFrom(text, at, phrases_[p].words))
                    close(p);
            }
            at = end;
        }
        return seals;
    }

private:
    struct Phrase {
        quint8 seal; // its seal's bit
        QStringList words;
    };

    // The phrase's words, lower case, are the text's words from the one at `at` on, without case.
    static bool saysFrom(QStringView text, qsizetype at, const QStringList& phrase)
    {
        for (const QString& wanted : phrase) {
            while (at < text.size() && !asciiWordCharacter(text[at].unicode()))
                ++at;
            const qsizetype end = wordEnd(text, at);
            if (end - at != wanted.size())
                return false;
            for (qsizetype k = 0; k < wanted.size(); ++k)
                if (unicode::asciiLower(text[at + k].unicode()) != wanted[k].unicode())
                    return false;
            at = end;
        }
        return true;
    }

    std::vector<Phrase> phrases_;
    std::vector<quint32> sameSeal_; // the bits of the phrases of each phrase's seal
    std::vector<char16_t> firstLetters_; // of each phrase
    quint32 all_ = 0;
    std::array<quint32, 24> byLength_{}; // phrase bits by the length of their first word
    quint32 long_ = 0; // phrases whose first word is longer
};

const QStringList& SealRow::secretIds()
{
    static const QStringList ids = [] {
        QStringList list;
        for (const Badge& seal : Badges::all())
            if (seal.secret())
                list.append(seal.id);
        return list;
    }();
    return ids;
}

SealRowMaker::SealRowMaker() : phrases_(std::make_unique<Phrases>()) {}

SealRowMaker::~SealRowMaker() = default;

SealRow SealRowMaker::plainRow(const DictationRecord& record)
{
    SealRow row;
    row.createdAt = record.createdAt;
    static const QString noBundle;
    if (record.appName && !record.appName->isEmpty() && *record.appName != Brand::name()
        && (record.appBundleID ? *record.appBundleID : noBundle) != Brand::bundleID()) {
        auto it = apps_.constFind(*record.appName);
        if (it == apps_.constEnd())
            it = apps_.insert(*record.appName, *record.appName);
        row.otherApp = *it;
    }
    row.audioDuration = record.audioDuration;
    row.handsFree = record.mode == u"handsFree"_s;
    row.arrived = SealRows::arrived(record.insertionMode);
    return row;
}

SealRow SealRowMaker::row(const DictationRecord& record)
{
    return row(record, InsightsEngine::wordCount(record.insertedText), tovik::cleanTake(record));
}

SealRow SealRowMaker::row(const DictationRecord& record, qint64 insertedWords, bool cleanTake)
{
    SealRow row = plainRow(record);
    row.insertedWords = insertedWords;
    row.cleanTake = cleanTake;
    row.bothTongues = Badges::switchesLanguage(record);
    if (record.rawText || record.insertedText)
        row.secrets = phrases_->said(record.rawText ? *record.rawText : *record.insertedText);
    return row;
}

SealRow SealRowMaker::heldRow(const DictationRecord& record)
{
    SealRow row = plainRow(record);
    row.held = &record;
    return row;
}

qint64 SealRowMaker::insertedWords(const SealRow& row)
{
    return row.held ? InsightsEngine::wordCount(row.held->insertedText) : row.insertedWords;
}

bool SealRowMaker::cleanTake(const SealRow& row)
{
    return row.held ? tovik::cleanTake(*row.held) : row.cleanTake;
}

bool SealRowMaker::bothTongues(const SealRow& row)
{
    return row.held ? Badges::switchesLanguage(*row.held) : row.bothTongues;
}

quint8 SealRowMaker::secrets(const SealRow& row)
{
    if (!row.held)
        return row.secrets;
    const DictationRecord& record = *row.held;
    if (!record.rawText && !record.insertedText)
        return 0;
    return phrases_->said(record.rawText ? *record.rawText : *record.insertedText);
}

namespace SealRows {

const QSet<QString>& keptFillers()
{
    static const QSet<QString> table{u"este"_s, u"eh"_s};
    return table;
}

bool arrived(const std::optional<QString>& insertionMode)
{
    static const QSet<QString> notArrived{u"copied"_s, u"kept"_s, u"failed"_s, u"held"_s};
    return !insertionMode || !notArrived.contains(*insertionMode);
}

QList<SealRow> of(const QList<DictationRecord>& records)
{
    SealRowMaker maker;
    QList<SealRow> rows;
    rows.reserve(records.size());
    for (const DictationRecord& record : records)
        if (InsightsEngine::isCounted(record))
            rows.append(maker.row(record));
    return rows;
}

QList<SealRow> held(const QList<DictationRecord>& records)
{
    SealRowMaker maker;
    QList<SealRow> rows;
    rows.reserve(records.size());
    for (const DictationRecord& record : records)
        if (InsightsEngine::isCounted(record))
            rows.append(maker.heldRow(record));
    return rows;
}

QList<SealRow> held(const QList<const DictationRecord*>& records)
{
    SealRowMaker maker;
    QList<SealRow> rows;
    rows.reserve(records.size());
    for (const DictationRecord* record : records)
        if (InsightsEngine::isCounted(*record))
            rows.append(maker.heldRow(*record));
    return rows;
}

QList<SealRow> read(DictationStore& store, int limit)
{
    SealRowMaker maker;
    QList<SealRow> rows;
    store.eachForSeals(limit, [&](const DictationRecord& record) {
        if (InsightsEngine::isCounted(record))
            rows.append(maker.row(record));
    });
    return rows;
}

} // namespace SealRows

} // namespace tovik
