#include "core/product_data/name_tagger.h"

#include "core/product_data/given_names.h"
#include "core/text/unicode_text.h"

#include <QSet>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

struct Word {
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
};

bool isWordScalar(char32_t c)
{
    return unicode::isLetter(c) || unicode::isMark(c);
}

bool isJoiner(char32_t c)
{
    return c == U'\'' || c == U'’' || c == U'-';
}

// Runs of letters, with apostrophes and hyphens kept between two letters.
QList<Word> words(const QString& text)
{
    QList<Word> found;
    qsizetype i = 0;
    const qsizetype size = text.size();
    const auto scalarAt = [&](qsizetype at, qsizetype* length) {
        const QChar c = text.at(at);
        if (c.isHighSurrogate() && at + 1 < size && text.at(at + 1).isLowSurrogate()) {
            *length = 2;
            return QChar::surrogateToUcs4(c, text.at(at + 1));
        }
        *length = 1;
        return char32_t(c.unicode());
    };
    while (i < size) {
        qsizetype length = 1;
        if (!isWordScalar(scalarAt(i, &length))) {
            i += length;
            continue;
        }
        const qsizetype start = i;
        while (i < size) {
            const char32_t c = scalarAt(i, &length);
            if (isWordScalar(c)) {
                i += length;
                continue;
            }
            qsizetype next = 1;
            if (isJoiner(c) && i + 1 < size && isWordScalar(scalarAt(i + 1, &next))) {
                i += length;
                continue;
            }
            break;
        }
        found.append({start, i, text.mid(start, i - start)});
    }
    return found;
}

bool capitalised(const QString& word)
{
    if (word.size() < 2 || !unicode::isUppercase(unicode::firstGrapheme(word)))
        return false;
    for (const char32_t c : word.toUcs4())
        if (unicode::isLetter(c) && unicode::isLowercase(QString::fromUcs4(&c, 1)))
            return true;
    return false;
}

// The word without a possessive "'s".
QString bare(const QString& word)
{
    if (word.endsWith(u"'s"_s) || word.endsWith(u"’s"_s))
        return word.left(word.size() - 2);
    return word;
}

bool possessive(const QString& word)
{
    return bare(word).size() != word.size();
}

bool isGiven(const QString& word)
{
    const QString lower = unicode::lower(bare(word));
    if (GivenNames::all().contains(lower))
        return true;
    const qsizetype hyphen = lower.indexOf(u'-');
    return hyphen > 0 && GivenNames::all().contains(lower.left(hyphen));
}

// Capitalised words that follow names without being part of them.
bool isCalendarWord(const QString& word)
{
    static const QSet<QString> words{u"monday"_s,  u"tuesday"_s,  u"wednesday"_s, u"thursday"_s, u"friday"_s,
                                     u"saturday"_s, u"sunday"_s,  u"january"_s,   u"february"_s, u"march"_s,
                                     u"july"_s,    u"september"_s, u"october"_s,  u"november"_s, u"december"_s};
    return words.contains(unicode::lower(bare(word)));
}

bool gapIs(const QString& text, const Word& before, const Word& after, const QStringList& allowed)
{
    return allowed.contains(text.mid(before.end, after.start - before.end));
}

} // namespace

QList<NameTagger::Range> ListNameTagger::personalNames(const QString& text) const
{
    const QList<Word> found = words(text);
    QList<Range> names;
    static const QStringList space{u" "_s};
    static const QStringList afterTitle{u" "_s, u". "_s};
    qsizetype i = 0;
    while (i < found.size()) {
        const Word& word = found[i];
        const bool afterATitle = i > 0 && GivenNames::titles().contains(unicode::lower(found[i - 1].text))
            && gapIs(text, found[i - 1], word, afterTitle);
        if (!capitalised(word.text) || isCalendarWord(word.text) || !(isGiven(word.text) || afterATitle)) {
            ++i;
            continue;
        }
        qsizetype last = i;
        qsizetype extra = 0;
        while (!possessive(found[last].text) && extra < 3 && last + 1 < found.size()) {
            const Word& next = found[last + 1];
            if (!gapIs(text, found[last], next, space))
                break;
            if (capitalised(next.text) && !isCalendarWord(next.text)) {
                ++last;
                ++extra;
                continue;
            }
            // "de la", "van der": small words inside a family name that goes on.
            qsizetype k = last + 1;
            while (k < found.size() && GivenNames::particles().contains(found[k].text)
                   && gapIs(text, found[k - 1], found[k], space))
                ++k;
            if (k == last + 1 || k >= found.size() || !gapIs(text, found[k - 1], found[k], space)
                || !capitalised(found[k].text))
                break;
            last = k;
            ++extra;
        }
        const Word& end = found[last];
        names.append({word.start, end.start + bare(end.text).size()});
        i = last + 1;
    }
    return names;
}

const ListNameTagger& ListNameTagger::shared()
{
    static const ListNameTagger tagger;
    return tagger;
}

bool ListNameTagger::isGivenName(const QString& lowerWord)
{
    return GivenNames::all().contains(lowerWord);
}

} // namespace tovik
