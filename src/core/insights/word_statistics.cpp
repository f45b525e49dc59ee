#include "core/insights/word_statistics.h"

#include "core/insights/record_digest.h"
#include "core/insights/word_rules.h"
#include "core/text/unicode_text.h"
#include "core/text/word_error_rate.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

namespace tovik::InsightsEngine {
namespace {

using namespace Qt::StringLiterals;

// The run is, begins with or ends with a softener phrase (tokens hold no spaces, so a
// phrase followed or preceded by a space is a whole-word prefix or suffix).
bool isSoftenerRun(const std::vector<quint8>& starts, size_t at, size_t n)
{
    for (size_t length = 1; length <= n; ++length)
        if ((starts[at] & (1u << length)) || (starts[at + n - length] & (1u << length)))
            return true;
    return false;
}

// A run of two or three word ids; the third is -1 in a run of two.
struct Run {
    std::array<int, 3> ids{-1, -1, -1};
    bool operator==(const Run&) const = default;
};

// How often each run occurs: open addressing over a table kept at most half full.
class RunCounts {
public:
    void add(const Run& run)
    {
        if ((runs_.size() + 1) * 2 > slots_.size())
            grow();
        const size_t at = find(run);
        if (slots_[at] < 0) {
            slots_[at] = int(runs_.size());
            runs_.push_back({run, 0});
        }
        ++runs_[size_t(slots_[at])].second;
    }
    const std::vector<std::pair<Run, qint64>>& runs() const { return runs_; }

private:
    static size_t hashOf(const Run& run)
    {
        quint64 h = 0;
        for (const int id : run.ids)
            h = (h ^ quint32(id)) * 0x9e3779b97f4a7c15ull;
        return size_t(h ^ (h >> 29));
    }
    size_t find(const Run& run) const
    {
        const size_t mask = slots_.size() - 1;
        size_t at = hashOf(run) & mask;
        while (slots_[at] >= 0 && !(runs_[size_t(slots_[at])].first == run))
            at = (at + 1) & mask;
        return at;
    }
    void grow()
    {
        slots_.assign(std::max<size_t>(1024, slots_.size() * 2), -1);
        for (size_t i = 0; i < runs_.size(); ++i)
            slots_[find(runs_[i].first)] = int(i);
    }

    std::vector<int> slots_; // index into runs_, or -1
    std::vector<std::pair<Run, qint64>> runs_;
};

bool numericOnly(const QString& word)
{
    for (const char32_t c : word.toUcs4())
        if (!unicode::isNumber(c))
            return false;
    return true;
}

bool hasNumber(const QString& text)
{
    for (const char32_t c : text.toUcs4())
        if (unicode::isNumber(c))
            return true;
    return false;
}

bool hasLetter(const QString& word)
{
    for (const char32_t c : word.toUcs4())
        if (unicode::isLetter(c))
            return true;
    return false;
}

int substringCount(const QString& haystack, const QString& needle)
{
    int count = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size()))
        ++count;
    return count;
}

// Occurrences of `needle` that stand as whole words: neither end touches a letter or digit
// of the text around it ("digo" is not in "indigo").
int wordCount(const QString& haystack, const QString& needle)
{
    if (needle.isEmpty())
        return 0;
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
    int count = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0;) {
        const qsizetype end = at + needle.size();
        const bool startsWord = at == 0 || !isWordChar(haystack[at - 1]) || !isWordChar(needle.front());
        const bool endsWord = end >= haystack.size() || !isWordChar(haystack[end]) || !isWordChar(needle.back());
        if (startsWord && endsWord) {
            ++count;
            at = haystack.indexOf(needle, end);
        } else {
            at = haystack.indexOf(needle, at + 1);
        }
    }
    return count;
}

// Unicode code point order, which UTF-16 order differs from above the surrogates.
bool codePointLess(const QString& a, const QString& b)
{
    return a.toUcs4() < b.toUcs4();
}

} // namespace

const QStringList& correctionMarkers()
{
    static const QStringList table{u"no wait"_s,      u"i mean"_s, u"sorry,"_s,   u"actually no"_s, u"no, no"_s,
                                   u"scratch that"_s, u"digo"_s,   u"o sea no"_s, u"mejor dicho"_s, u"perdón,"_s};
    return table;
}

const QSet<QString>& plainWords()
{
    static const QSet<QString> table{
        u"about"_s, u"would"_s,  u"could"_s, u"should"_s, u"there"_s, u"their"_s,   u"them"_s,    u"then"_s,
        u"than"_s,  u"these"_s,  u"those"_s, u"have"_s,   u"been"_s,  u"were"_s,    u"what"_s,    u"when"_s,
        u"where"_s, u"which"_s,  u"with"_s,  u"from"_s,   u"into"_s,  u"your"_s,    u"yours"_s,   u"this"_s,
        u"that"_s,  u"also"_s,   u"some"_s,  u"very"_s,   u"will"_s,  u"want"_s,    u"going"_s,   u"gonna"_s,
        u"they"_s,  u"just"_s,   u"here"_s,  u"more"_s,   u"because"_s, u"para"_s,  u"pero"_s,    u"como"_s,
        u"esto"_s,  u"esta"_s,   u"este"_s,  u"todo"_s,   u"porque"_s, u"cuando"_s, u"donde"_s};
    return table;
}

qsizetype characters(QStringView text)
{
    // Plain text below the combining marks has one character per code unit.
    for (const QChar c : text)
        if (c.unicode() >= 0x300)
            return unicode::graphemeCount(text);
    return text.size();
}

bool sameWithoutMarks(const QString& a, const QString& b)
{
    return a == b || unicode::stripDiacritics(a) == unicode::stripDiacritics(b);
}

bool alignable(const QStringList& heard, const QStringList& written)
{
    return !heard.isEmpty() && !written.isEmpty() && heard.size() <= 199 && written.size() <= 199;
}

QString padded(const QStringList& words)
{
    return u' ' + words.join(u' ') + u' ';
}

int occurrences(const QString& paddedText, const QString& word)
{
    return substringCount(paddedText, u' ' + word + u' ');
}

namespace {

QStringList lowered(const QStringList& dictionary)
{
    QStringList entries;
    for (const QString& entry : dictionary)
        // An empty entry is in every text; it names nothing.
        if (!entry.trimmed().isEmpty())
            entries.append(entry.trimmed().toLower());
    return entries;
}

// The fixes read from the texts themselves: spoken corrections and dictionary words.
void countTextFixes(const InsightsRow& record, const QStringList& entries, InsightsFixes& result)
{
    const QString rawLower = record.rawText.value_or(QString()).toLower();
    for (const QString& marker : correctionMarkers())
        result.corrections += wordCount(rawLower, marker);

    const QString insertedLower = record.insertedText.value_or(QString()).toLower();
    for (const QString& entry : entries)
        if (wordCount(insertedLower, entry) > 0)
            ++result.dictionaryNames;
}

} // namespace

InsightsFixes fixes(const QList<DictationRecord>& records, const QStringList& dictionary)
{
    const HistoryDigest history(records);
    return fixesOfDigests(everyOf(history), dictionary);
}

InsightsFixes fixesOfDigests(const QList<const RecordDigest*>& records, const QStringList& dictionary)
{
    const QStringList entries = lowered(dictionary);
    InsightsFixes result;
    for (const RecordDigest* d : records) {
        result.fillers += d->fillersDropped;
        countTextFixes(*d->row, entries, result);
        if (d->heardNumberWord && hasNumber(d->row->insertedText.value_or(QString())))
            ++result.numbers;
    }
    return result;
}

std::optional<InsightsPhrase> phrase(const QList<DictationRecord>& records)
{
    const HistoryDigest history(records);
    return phrase(history, everyOf(history));
}

std::optional<InsightsPhrase> phrase(const HistoryDigest& history, const Digests& records)
{
    RunCounts counts;
    std::vector<quint8> starts;
    for (const RecordDigest* d : records) {
        // What was heard: the raw text, else the inserted text.
        const std::vector<int>& words = d->row->rawText ? d->heard : d->written;
        if (words.size() < 2)
            continue;
        history.softenerStarts(words, starts);
        for (const size_t n : {size_t(2), size_t(3)}) {
            for (size_t at = 0; at + n <= words.size(); ++at) {
                Run run;
                bool allStop = true, anyFiller = false;
                for (size_t i = 0; i < n; ++i) {
                    run.ids[i] = words[at + i];
                    allStop = allStop && history.stopword(run.ids[i]);
                    anyFiller = anyFiller || history.filler(run.ids[i]);
                }
                if (allStop || anyFiller || isSoftenerRun(starts, at, n))
                    continue;
                counts.add(run);
            }
        }
    }
    std::optional<InsightsPhrase> best;
    for (const auto& [run, count] : counts.runs()) {
        if (count < 3)
            continue;
        QString text = history.word(run.ids[0]) + u' ' + history.word(run.ids[1]);
        if (run.ids[2] >= 0)
            text += u' ' + history.word(run.ids[2]);
        if (!best || count > best->second
            || (count == best->second
                && (characters(text) > characters(best->first)
                    || (characters(text) == characters(best->first) && text < best->first))))
            best = InsightsPhrase{text, count};
    }
    return best;
}

std::optional<InsightsPhrase> mostUsedWord(const QList<DictationRecord>& records)
{
    const HistoryDigest history(records);
    return mostUsedWord(history, everyOf(history));
}

std::optional<InsightsPhrase> mostUsedWord(const HistoryDigest& history, const Digests& records)
{
    QSet<QString> excluded = plainWords();
    for (const QString& softener : softenerPhrases())
        if (!softener.contains(u' '))
            excluded.insert(softener);

    std::vector<qint64> counts(size_t(history.vocabularySize()), 0);
    for (const RecordDigest* d : records)
        for (const int id : d->written)
            ++counts[size_t(id)];
    std::optional<InsightsPhrase> best;
    for (size_t id = 0; id < counts.size(); ++id) {
        const qint64 count = counts[id];
        if (count < 5)
            continue;
        const QString& word = history.word(int(id));
        if (characters(word) < 4 || history.stopword(int(id)) || history.filler(int(id)) || excluded.contains(word)
            || numericOnly(word))
            continue;
        if (!best || count > best->second || (count == best->second && codePointLess(word, best->first)))
            best = InsightsPhrase{word, count};
    }
    return best;
}

QList<std::pair<QString, QString>> corrections(const DictationRecord& record)
{
    const QList<DictationRecord> one{record};
    const HistoryDigest history(one);
    return corrections(history, history.all().front());
}

Corrections corrections(const HistoryDigest& history, const RecordDigest& record)
{
    Corrections out;
    // Only texts of 1 to 199 words are aligned: no list is made of the others.
    const auto sized = [](const std::vector<int>& ids) { return !ids.empty() && ids.size() <= 199; };
    if (!sized(record.heard) || !sized(record.written))
        return out;
    const auto wordsOf = [&](const std::vector<int>& ids) {
        QStringList words;
        words.reserve(qsizetype(ids.size()));
        for (const int id : ids)
            words.append(history.word(id));
        return words;
    };
    const QStringList heard = wordsOf(record.heard);
    const QStringList written = wordsOf(record.written);
    if (!alignable(heard, written))
        return out;
    for (const WER::Op& op : WER::align(heard, written).ops) {
        if (op.kind != WER::Op::Kind::substitute)
            continue;
        const QString& h = op.word;
        const QString& w = op.hyp;
        if (characters(w) < 3 || characters(h) < 2 || !hasLetter(w) || fillers().contains(h)
            || stopwords().contains(w) || sameWithoutMarks(h, w))
            continue;
        out.append({h, w});
    }
    return out;
}

std::optional<InsightsCorrection> mostCorrected(const QList<DictationRecord>& records)
{
    const HistoryDigest history(records);
    QList<Corrections> perRecord;
    perRecord.reserve(records.size());
    for (const RecordDigest& d : history.all())
        perRecord.append(corrections(history, d));
    return mostCorrected(perRecord);
}

std::optional<InsightsCorrection> mostCorrected(const QList<Corrections>& perRecord)
{
    QHash<QString, InsightsCorrection> table;
    for (const Corrections& found : perRecord) {
        for (const auto& [h, w] : found) {
            InsightsCorrection& entry = table[h + u'→' + w];
            entry.heard = h;
            entry.wrote = w;
            ++entry.count;
        }
    }
    std::optional<InsightsCorrection> best;
    for (const InsightsCorrection& entry : std::as_const(table)) {
        if (entry.count < 2)
            continue;
        if (!best || entry.count > best->count
            || (entry.count == best->count && std::pair(entry.heard, entry.wrote) < std::pair(best->heard, best->wrote)))
            best = entry;
    }
    return best;
}

QStringList sentences(const QString& text)
{
    QStringList result;
    QString current;
    auto close = [&] {
        const QString piece = unicode::trimmedHorizontal(current);
        if (!piece.isEmpty())
            result.append(piece);
        current.clear();
    };
    for (const QChar c : text) {
        current.append(c);
        if (c == u'.' || c == u'!' || c == u'?')
            close();
    }
    close();
    return result;
}

namespace {

template <class Row>
PhraseExample exampleOf(const QString& phraseText, QList<const Row*> newestFirst)
{
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const Row* a, const Row* b) { return a->createdAt > b->createdAt; });

    const QString needle = u' ' + phraseText + u' ';
    PhraseExample result;
    QHash<QString, qint64> apps;
    for (const Row* record : std::as_const(newestFirst)) {
        const QString inserted = record->insertedText.value_or(QString());
        if (!padded(tokens(inserted)).contains(needle))
            continue;
        if (record->appName && !record->appName->isEmpty())
            ++apps[*record->appName];
        if (result.sentence)
            continue;
        for (const QString& sentence : sentences(inserted)) {
            if (padded(tokens(sentence)).contains(needle) && characters(sentence) <= 160) {
                result.sentence = sentence;
                break;
            }
        }
    }
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        if (!result.app || it.value() > apps.value(*result.app)
            || (it.value() == apps.value(*result.app) && codePointLess(it.key(), *result.app)))
            result.app = it.key();
    return result;
}

} // namespace

PhraseExample phraseExample(const QString& phraseText, const QList<DictationRecord>& records)
{
    QList<const DictationRecord*> list;
    list.reserve(records.size());
    for (const DictationRecord& record : records)
        list.append(&record);
    return exampleOf(phraseText, std::move(list));
}

PhraseExample phraseExample(const QString& phraseText, const Digests& records)
{
    return exampleOf(phraseText, rowsOf(records));
}

} // namespace tovik::InsightsEngine
