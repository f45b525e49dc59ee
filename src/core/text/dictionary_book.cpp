#include "core/text/dictionary_book.h"

#include <QHash>

#include <algorithm>

#include "core/text/fix_rules.h"
#include "core/text/unicode_text.h"

namespace tovik::DictionaryBook {

namespace {

bool sameIgnoringCase(const QString& a, const QString& b)
{
    return unicode::lower(a) == unicode::lower(b);
}

} // namespace

QList<Entry> entries(const QStringList& dictionary, const QSet<QString>& learned, const QList<FixRule>& rules)
{
    // The heard forms by written word, in rule order: one pass over the rules, not one
    // per word (the page reads this on every visit, with up to 1,000 words and 500 rules).
    QHash<QString, QStringList> fixesOf;
    for (const auto& rule : rules)
        fixesOf[unicode::lower(rule.write)].append(rule.heard);
    QList<Entry> rows;
    QSet<QString> seen;
    for (qsizetype i = 0; i < dictionary.size(); ++i) {
        const QString& word = dictionary.at(i);
        const QString lowered = unicode::lower(word);
        if (word.isEmpty() || seen.contains(lowered))
            continue;
        seen.insert(lowered);
        rows.append(Entry{word, learned.contains(lowered), fixesOf.value(lowered), qint64(i)});
    }
    return rows;
}

bool canAdd(const QString& word, const QStringList& dictionary)
{
    const QString key = unicode::lower(unicode::trimmedWhiteSpace(word));
    for (const auto& stored : dictionary)
        if (unicode::lower(stored) == key)
            return true;
    return dictionary.size() < maxWords;
}

bool add(Collections& book, const QString& word, bool learned)
{
    const QString trimmed = unicode::trimmedWhiteSpace(word);
    if (trimmed.isEmpty() || !canAdd(trimmed, book.dictionary))
        return false;
    bool present = false;
    for (auto& stored : book.dictionary) {
        if (sameIgnoringCase(stored, trimmed)) {
            stored = trimmed;
            present = true;
        }
    }
    if (!present)
        book.dictionary.prepend(trimmed);
    if (learned)
        book.learned.insert(unicode::lower(trimmed));
    return !present;
}

void remove(Collections& book, const QStringList& words)
{
    QSet<QString> keys;
    for (const auto& word : words)
        keys.insert(unicode::lower(word));
    book.dictionary.removeIf([&](const QString& w) { return keys.contains(unicode::lower(w)); });
    book.rules.removeIf([&](const FixRule& r) { return keys.contains(unicode::lower(r.write)); });
    for (const auto& key : keys)
        book.learned.remove(key);
}

void replace(Collections& book, const QString& oldWord, const QString& newWord, const QStringList& fixes,
             const QDateTime& now)
{
    const QString trimmed = unicode::trimmedWhiteSpace(newWord);
    if (trimmed.isEmpty())
        return;
    const QString oldKey = unicode::lower(oldWord);
    const QString newKey = unicode::lower(trimmed);

    if (newKey != oldKey)
        book.dictionary.removeIf([&](const QString& w) { return unicode::lower(w) == newKey; });
    const auto at = std::find_if(book.dictionary.begin(), book.dictionary.end(),
                                 [&](const QString& w) { return unicode::lower(w) == oldKey; });
    if (at != book.dictionary.end())
        *at = trimmed;
    else
        book.dictionary.prepend(trimmed);

    if (book.learned.remove(oldKey))
        book.learned.insert(newKey);

    QList<FixRule> kept = book.rules;
    kept.removeIf([&](const FixRule& r) { return unicode::lower(r.write) == oldKey; });
    QList<FixRule> fresh;
    QSet<QString> freshKeys;
    for (const auto& heard : fixes) {
        const FixRule rule{FixRules::tidy(heard), trimmed, now};
        if (!FixRules::isUsable(rule))
            continue;
        fresh.append(rule);
        freshKeys.insert(FixRules::key(rule.heard));
    }
    kept.removeIf([&](const FixRule& r) { return freshKeys.contains(FixRules::key(r.heard)); });
    book.rules = fresh + kept;
}

QString fullLine(const QLocale& locale)
{
    return QStringLiteral("Your Dictionary holds up to ") + locale.toString(int(maxWords)) + QStringLiteral(" words.");
}

QString rulesFullLine(const QLocale& locale)
{
    return QStringLiteral("Your Dictionary holds up to ") + locale.toString(int(FixRules::maxRules))
        + QStringLiteral(" fixes.");
}

QStringList learnedForStorage(const QSet<QString>& learned)
{
    QStringList sorted(learned.begin(), learned.end());
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return sorted;
}

} // namespace tovik::DictionaryBook
