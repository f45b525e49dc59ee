#include "core/insights/word_changes.h"

#include "core/insights/record_digest.h"
#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"
#include "core/text/word_error_rate.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <optional>

namespace tovik::InsightsEngine {
namespace {

using namespace Qt::StringLiterals;

bool isPunctuationOrSymbol(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

QString bare(QStringView piece)
{
    return unicode::trimmed(piece, isPunctuationOrSymbol).toString();
}

QStringList pieces(const QString& text)
{
    return unicode::splitWhere(text, unicode::isWhiteSpace);
}

void sortCounts(QList<InsightsCount>& counts)
{
    std::sort(counts.begin(), counts.end(), [](const InsightsCount& a, const InsightsCount& b) {
        return a.count != b.count ? a.count > b.count : a.label < b.label;
    });
}

} // namespace

const QStringList& tookOutWords()
{
    static const QStringList table{u"um"_s,       u"uh"_s,        u"umm"_s,      u"uhh"_s,      u"erm"_s,
                                   u"er"_s,       u"hmm"_s,       u"ah"_s,       u"eh"_s,       u"like"_s,
                                   u"you know"_s, u"i mean"_s,    u"so"_s,       u"basically"_s, u"literally"_s,
                                   u"actually"_s, u"este"_s,      u"o sea"_s};
    return table;
}

QList<InsightsCount> tookOut(const QList<DictationRecord>& records)
{
    const HistoryDigest history(records);
    return tookOutOfDigests(everyOf(history));
}

QList<InsightsCount> tookOutOfDigests(const QList<const RecordDigest*>& records)
{
    QList<qint64> totals(tookOutWords().size(), 0);
    for (const RecordDigest* d : records)
        for (const auto& [index, removed] : d->tookOut)
            totals[index] += removed;
    QList<InsightsCount> result;
    for (qsizetype i = 0; i < totals.size(); ++i)
        if (totals[i] > 0)
            result.append({tookOutWords()[i], totals[i]});
    sortCounts(result);
    return result;
}

QList<InsightsSetRight> setRight(const QList<DictationRecord>& records)
{
    const HistoryDigest history(records);
    QList<Corrections> perRecord;
    perRecord.reserve(records.size());
    for (const RecordDigest& d : history.all())
        perRecord.append(corrections(history, d));
    return setRight(records, perRecord);
}

namespace {

// `textAt(i)` is the i-th record's inserted text.
template <class TextAt>
QList<InsightsSetRight> setRightOf(qsizetype size, TextAt textAt, const QList<Corrections>& perRecord)
{
    struct Entry {
        QMap<QString, qint64> heard; // sorted, so equal counts resolve in string order
        std::optional<QString> form;
        qint64 total = 0;
    };
    QHash<QString, Entry> entries;
    for (qsizetype i = 0; i < size; ++i) {
        for (const auto& [h, w] : perRecord[i]) {
            Entry& entry = entries[w];
            ++entry.heard[h];
            ++entry.total;
            if (!entry.form)
                for (const QString& piece : pieces(textAt(i).value_or(QString()))) {
                    const QString form = bare(piece);
                    if (form.toLower() == w) {
                        entry.form = form;
                        break;
                    }
                }
        }
    }
    QList<InsightsSetRight> result;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it->total < 2)
            continue;
        QString heardWord;
        qint64 best = 0;
        for (auto h = it->heard.cbegin(); h != it->heard.cend(); ++h)
            if (h.value() > best) {
                best = h.value();
                heardWord = h.key();
            }
        result.append({heardWord, it->form.value_or(it.key()), it->total});
    }
    std::sort(result.begin(), result.end(), [](const InsightsSetRight& a, const InsightsSetRight& b) {
        return a.count != b.count ? a.count > b.count : a.wrote < b.wrote;
    });
    return result;
}

} // namespace

QList<InsightsSetRight> setRight(const QList<DictationRecord>& records, const QList<Corrections>& perRecord)
{
    return setRightOf(
        records.size(), [&](qsizetype i) -> const std::optional<QString>& { return records[i].insertedText; }, perRecord);
}

QList<InsightsSetRight> setRight(const Digests& records, const QList<Corrections>& perRecord)
{
    return setRightOf(
        records.size(), [&](qsizetype i) -> const std::optional<QString>& { return records[i]->row->insertedText; },
        perRecord);
}

QStringList newWordChips(const QList<DictationRecord>& records, const QSet<QString>& fresh)
{
    QList<const DictationRecord*> list;
    list.reserve(records.size());
    for (const DictationRecord& record : records)
        list.append(&record);
    return newWordChips(list, fresh);
}

namespace {

template <class Row>
QStringList chipsOf(const QList<const Row*>& records, const QSet<QString>& fresh)
{
    if (fresh.isEmpty())
        return {};
    QHash<QString, QString> forms;
    QSet<QString> capitalised;
    for (const Row* record : records) {
        bool sentenceStart = true;
        for (const QString& piece : pieces(record->insertedText.value_or(QString()))) {
            const QString t = bare(piece);
            const QString l = t.toLower();
            if (fresh.contains(l)) {
                if (!forms.contains(l))
                    forms.insert(l, t);
                if (!sentenceStart && !t.isEmpty() && unicode::isUppercaseProperty(unicode::firstScalar(t))) {
                    capitalised.insert(l);
                    forms.insert(l, t);
                }
            }
            sentenceStart = piece.endsWith(u'.') || piece.endsWith(u'!') || piece.endsWith(u'?');
        }
    }
    QStringList words = forms.keys();
    std::sort(words.begin(), words.end(), [&](const QString& a, const QString& b) {
        const bool capA = capitalised.contains(a), capB = capitalised.contains(b);
        if (capA != capB)
            return capA;
        const qsizetype lengthA = characters(a), lengthB = characters(b);
        if (lengthA != lengthB)
            return lengthA > lengthB;
        return a < b;
    });
    QStringList chips;
    for (qsizetype i = 0; i < std::min<qsizetype>(12, words.size()); ++i)
        chips.append(forms.value(words[i]));
    return chips;
}

} // namespace

QStringList newWordChips(const QList<const DictationRecord*>& records, const QSet<QString>& fresh)
{
    return chipsOf(records, fresh);
}

QStringList newWordChips(const QList<const InsightsRow*>& records, const QSet<QString>& fresh)
{
    return chipsOf(records, fresh);
}

} // namespace tovik::InsightsEngine
