#include "core/insights/word_rules.h"

#include "core/text/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tovik::InsightsEngine {

using namespace Qt::StringLiterals;

bool isCounted(const DictationRecord& record)
{
    return record.insertedText && !record.insertedText->isEmpty();
}

bool isCounted(const InsightsRow& row)
{
    return row.insertedText && !row.insertedText->isEmpty();
}

QList<DictationRecord> counted(const QList<DictationRecord>& records)
{
    // Nothing to leave out: share the list instead of copying every record.
    if (std::all_of(records.cbegin(), records.cend(), [](const DictationRecord& r) { return isCounted(r); }))
        return records;
    QList<DictationRecord> result;
    result.reserve(records.size());
    for (const DictationRecord& record : records)
        if (isCounted(record))
            result.append(record);
    return result;
}

namespace {

QList<DictationRecord> inTimeOrder(const QList<DictationRecord>& records, bool countedOnly)
{
    std::vector<qsizetype> order;
    std::vector<qint64> times;
    order.reserve(size_t(records.size()));
    times.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        if (!countedOnly || isCounted(records[i])) {
            order.push_back(i);
            times.push_back(records[i].createdAt.toMSecsSinceEpoch());
        }
    const bool sorted = std::is_sorted(times.cbegin(), times.cend());
    if (sorted && qsizetype(order.size()) == records.size())
        return records;
    if (!sorted) {
        std::vector<qsizetype> byTime(order.size());
        std::iota(byTime.begin(), byTime.end(), 0);
        std::stable_sort(byTime.begin(), byTime.end(), [&](qsizetype a, qsizetype b) { return times[a] < times[b]; });
        for (qsizetype& i : byTime)
            i = order[size_t(i)];
        order = std::move(byTime);
    }
    QList<DictationRecord> result;
    result.reserve(qsizetype(order.size()));
    for (const qsizetype i : order)
        result.append(records[i]);
    return result;
}

} // namespace

QList<DictationRecord> oldestFirst(const QList<DictationRecord>& records)
{
    return inTimeOrder(records, false);
}

QList<DictationRecord> countedOldestFirst(const QList<DictationRecord>& records)
{
    return inTimeOrder(records, true);
}

int wordCount(const QString& text)
{
    // Counted without a branch at each word's start, which the processor cannot foresee.
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool space = u < 0x80 ? (u == u' ') | (unsigned(u) - u'\t' <= unsigned(u'\r' - u'\t')) : c.isSpace();
        count += int(!space & !inWord);
        inWord = !space;
    }
    return count;
}

int wordCount(const std::optional<QString>& text)
{
    return text ? wordCount(*text) : 0;
}

namespace {

bool asciiWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\'';
}

// Plain ASCII text, the common case, without the full case mapping and code point walk.
std::optional<QStringList> asciiTokens(const QString& text)
{
    const std::optional<std::vector<QStringView>> views = asciiTokenViews(text);
    if (!views)
        return std::nullopt;
    QStringList result;
    result.reserve(qsizetype(views->size()));
    for (const QStringView view : *views) {
        QString token = view.toString();
        for (QChar& ch : token)
            if (ch.unicode() >= u'A' && ch.unicode() <= u'Z')
                ch = QChar(ch.unicode() + 32);
        result.append(std::move(token));
    }
    return result;
}

} // namespace

std::optional<std::vector<QStringView>> asciiTokenViews(QStringView text)
{
    std::vector<QStringView> views;
    const auto* data = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= size; ++i) {
        const char16_t c = i < size ? data[i] : u' ';
        if (c >= 0x80)
            return std::nullopt;
        if (asciiWordCharacter(c)) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            views.push_back(text.mid(start, i - start));
            start = -1;
        }
    }
    return views;
}

namespace {

// `word` is plain ASCII; `lower` is already lower case.
bool sameIgnoringAsciiCase(QStringView word, const QString& lower)
{
    if (word.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = word[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c += 32;
        if (c != lower[i].unicode())
            return false;
    }
    return true;
}

} // namespace

int runs(const std::vector<QStringView>& words, const QStringList& phrase)
{
    const size_t length = size_t(phrase.size());
    if (length == 0)
        return 0;
    int count = 0;
    for (size_t at = 0; at + length <= words.size();) {
        size_t i = 0;
        while (i < length && sameIgnoringAsciiCase(words[at + i], phrase[qsizetype(i)]))
            ++i;
        if (i == length) {
            ++count;
            at += length + 1;
        } else {
            ++at;
        }
    }
    return count;
}

int runs(const QStringList& words, const QStringList& phrase)
{
    const qsizetype length = phrase.size();
    if (length == 0)
        return 0;
    int count = 0;
    for (qsizetype at = 0; at + length <= words.size();) {
        if (std::equal(phrase.cbegin(), phrase.cend(), words.cbegin() + at)) {
            ++count;
            // The space after the run was the one before the next word: it is used up.
            at += length + 1;
        } else {
            ++at;
        }
    }
    return count;
}

const QList<QStringList>& softenerWords()
{
    static const QList<QStringList> table = [] {
        QList<QStringList> list;
        for (const QString& phrase : softenerPhrases())
            list.append(phrase.split(u' '));
        return list;
    }();
    return table;
}

QStringList tokens(const QString& text)
{
    if (std::optional<QStringList> ascii = asciiTokens(text))
        return *ascii;
    QStringList result;
    QString current;
    // Composed first: a letter written as a base and a combining accent is one letter,
    // not a base and a separator.
    const QString lower = unicode::composed(text).toLower();
    for (const char32_t c : lower.toUcs4()) {
        if (c == U'\'' || QChar::isLetterOrNumber(c)) {
            current.append(QString::fromUcs4(&c, 1));
        } else if (!current.isEmpty()) {
            result.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

const QSet<QString>& fillers()
{
    static const QSet<QString> table{u"um"_s,  u"uh"_s,  u"erm"_s, u"hmm"_s, u"eh"_s,
                                     u"este"_s, u"mmm"_s, u"ehh"_s, u"umm"_s, u"uhh"_s};
    return table;
}

const QStringList& softenerPhrases()
{
    static const QStringList table{u"i think"_s,    u"maybe"_s,      u"just"_s,       u"kind of"_s,
                                   u"sort of"_s,    u"perhaps"_s,    u"i guess"_s,    u"sorry"_s,
                                   u"i feel like"_s, u"a little"_s,  u"creo que"_s,   u"tal vez"_s,
                                   u"quizás"_s,     u"quizas"_s,     u"a lo mejor"_s, u"perdón"_s,
                                   u"perdon"_s,     u"un poquito"_s, u"más o menos"_s};
    return table;
}

const QSet<QString>& numberWords()
{
    static const QSet<QString> table{
        u"one"_s,    u"two"_s,    u"three"_s,  u"four"_s,     u"five"_s,     u"six"_s,   u"seven"_s,
        u"eight"_s,  u"nine"_s,   u"ten"_s,    u"eleven"_s,   u"twelve"_s,   u"twenty"_s, u"thirty"_s,
        u"hundred"_s, u"thousand"_s, u"uno"_s, u"dos"_s,      u"tres"_s,     u"cuatro"_s, u"cinco"_s,
        u"seis"_s,   u"siete"_s,  u"ocho"_s,   u"nueve"_s,    u"diez"_s,     u"cien"_s,  u"mil"_s};
    return table;
}

const QSet<QString>& stopwords()
{
    static const QSet<QString> table{
        u"the"_s,    u"a"_s,      u"an"_s,     u"and"_s,    u"or"_s,     u"to"_s,      u"of"_s,
        u"in"_s,     u"on"_s,     u"for"_s,    u"it"_s,     u"is"_s,     u"i"_s,       u"you"_s,
        u"we"_s,     u"that"_s,   u"this"_s,   u"be"_s,     u"with"_s,   u"at"_s,      u"so"_s,
        u"but"_s,    u"my"_s,     u"me"_s,     u"de"_s,     u"la"_s,     u"el"_s,      u"que"_s,
        u"y"_s,      u"en"_s,     u"los"_s,    u"las"_s,    u"un"_s,     u"una"_s,     u"es"_s,
        u"lo"_s,     u"por"_s,    u"con"_s,    u"don't"_s,  u"it's"_s,   u"i'm"_s,     u"that's"_s,
        u"we're"_s,  u"you're"_s, u"can't"_s,  u"won't"_s,  u"didn't"_s, u"isn't"_s,   u"there's"_s,
        u"let's"_s,  u"i've"_s,   u"i'll"_s,   u"do"_s,     u"have"_s,   u"was"_s,     u"are"_s,
        u"not"_s,    u"no"_s,     u"if"_s,     u"what"_s,   u"like"_s,   u"yeah"_s,    u"okay"_s,
        u"ok"_s,     u"right"_s,  u"know"_s};
    return table;
}

namespace {

// Where the p-th percentile of n sorted values falls: the two neighbouring places and
// the share of the way from the first to the second.
struct Place {
    qsizetype lower = 0;
    qsizetype upper = 0;
    double fraction = 0;
};

Place placeOf(qsizetype n, double p)
{
    const double position = p * double(n - 1);
    const auto lower = qsizetype(std::floor(position));
    return {lower, std::min(lower + 1, n - 1), position - double(lower)};
}

} // namespace

double percentile(const QList<double>& sorted, double p)
{
    const Place place = placeOf(sorted.size(), p);
    return sorted[place.lower] + place.fraction * (sorted[place.upper] - sorted[place.lower]);
}

std::optional<double> median(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    // Only the two middle values matter: select them rather than sort everything.
    const Place place = placeOf(values.size(), 0.5);
    std::nth_element(values.begin(), values.begin() + place.lower, values.end());
    const double low = values[place.lower];
    const double high = place.upper == place.lower ? low : *std::min_element(values.begin() + place.upper, values.end());
    return low + place.fraction * (high - low);
}

long long rounded(double value)
{
    return std::llround(value);
}

} // namespace tovik::InsightsEngine
