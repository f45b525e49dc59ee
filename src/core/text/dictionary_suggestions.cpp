#include "core/text/dictionary_suggestions.h"

#include <QSet>
#include <algorithm>

#include "core/text/stopwords.h"
#include "core/text/unicode_text.h"

namespace tovik::DictionarySuggestions {

namespace {

QString trimmedWord(const QString& text)
{
    return unicode::trimmed(text, [](char32_t c) { return unicode::isWhiteSpace(c) || unicode::isPunctuation(c); })
        .toString();
}

qsizetype letterCount(const QString& text)
{
    qsizetype letters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = unicode::firstScalar(QStringView(text).sliced(i));
        if (unicode::isLetter(c))
            ++letters;
        if (c > 0xFFFF)
            ++i;
    }
    return letters;
}

bool hasWhiteSpace(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (unicode::isWhiteSpace(unicode::firstScalar(QStringView(text).sliced(i))))
            return true;
    return false;
}

} // namespace

QString Suggestion::id() const { return unicode::lower(word); }

QString Suggestion::timesText() const
{
    if (times == 1)
        return QStringLiteral("once");
    if (times == 2)
        return QStringLiteral("twice");
    return QString::number(times) + QStringLiteral(" times");
}

QString Suggestion::question() const
{
    return QString::fromUtf16(u"You corrected \u201C") + word + QString::fromUtf16(u"\u201D ") + timesText()
        + QStringLiteral(". Add it to your Dictionary?");
}

std::optional<QString> mostCommon(const QStringList& values)
{
    if (values.isEmpty())
        return std::nullopt;
    QHash<QString, int> counts;
    for (const auto& value : values)
        ++counts[value];
    // Walking backwards, only a strictly higher count wins: of equally frequent forms the
    // one used last stays.
    QString best = values.last();
    for (qsizetype i = values.size() - 1; i >= 0; --i)
        if (counts.value(values.at(i)) > counts.value(best))
            best = values.at(i);
    return best;
}

bool looksLikeName(const QString& word, const KnownWord& isKnownWord)
{
    if (word.isEmpty())
        return false;
    const auto bounds = unicode::graphemeBoundaries(word);
    if (!unicode::isUppercase(QStringView(word).first(bounds.at(1))))
        return false;
    for (qsizetype i = 1; i + 1 < bounds.size(); ++i)
        if (unicode::isUppercase(QStringView(word).sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i))))
            return true;
    return !isKnownWord(unicode::lower(word));
}

QList<Suggestion> compute(const QList<Candidate>& candidates, const QStringList& dictionary,
                          const PutOffMap& putOff, const KnownWord& isKnownWord)
{
    QSet<QString> inDictionary;
    for (const auto& word : dictionary)
        inDictionary.insert(unicode::lower(word));

    QStringList keys; // in first-seen order, so equal suggestions come out the same way each time
    QHash<QString, QList<const Candidate*>> groups;
    for (const auto& candidate : candidates) {
        const QString t = trimmedWord(candidate.correctedTo);
        if (letterCount(t) < 3 || hasWhiteSpace(t))
            continue;
        const QString key = unicode::lower(t);
        if (!groups.contains(key))
            keys.append(key);
        groups[key].append(&candidate);
    }

    QList<Suggestion> out;
    for (const auto& key : keys) {
        const auto& group = groups.value(key);
        const qint64 n = group.size();
        if (inDictionary.contains(key) || stopwords().contains(key))
            continue;
        if (const auto p = putOff.constFind(key); p != putOff.constEnd() && n < *p + again)
            continue;
        QStringList written;
        QStringList heard;
        QDateTime last;
        for (const auto* c : group) {
            written.append(trimmedWord(c->correctedTo));
            heard.append(c->heard);
            if (!last.isValid() || c->createdAt > last)
                last = c->createdAt;
        }
        const QString word = *mostCommon(written);
        if (word == key && isKnownWord(word))
            continue;
        if (n == 1 && !looksLikeName(word, isKnownWord))
            continue;
        out.append(Suggestion{word, *mostCommon(heard), n, last});
    }
    std::stable_sort(out.begin(), out.end(), [](const Suggestion& a, const Suggestion& b) {
        if (a.times != b.times)
            return a.times > b.times;
        return a.last > b.last;
    });
    return out;
}

QList<Suggestion> current(const QList<Candidate>& candidates, const KnownWord& isKnownWord,
                          bool noticeCorrections, bool contextAwareness, const QStringList& dictionary,
                          const PutOffMap& putOff)
{
    if (!noticeCorrections || !contextAwareness)
        return {};
    return compute(candidates, dictionary, putOff, isKnownWord);
}

bool add(const Suggestion& suggestion, DictionaryBook::Collections& book)
{
    if (!DictionaryBook::canAdd(suggestion.word, book.dictionary))
        return false;
    const QString key = unicode::lower(suggestion.word);
    QStringList words{suggestion.word};
    for (const auto& stored : book.dictionary)
        if (unicode::lower(stored) != key)
            words.append(stored);
    book.dictionary = words;
    book.learned.insert(key);
    return true;
}

PutOffMap putOff(const Suggestion& suggestion, PutOffMap map)
{
    map.insert(unicode::lower(suggestion.word), suggestion.times);
    return map;
}

} // namespace tovik::DictionarySuggestions
