#include "core/text/text_fitting.h"

#include "core/text/unicode_text.h"

namespace tovik::TextRules {

namespace {

bool isOpeningMark(char32_t c)
{
    return c < 0x10000 && QStringView(u"([{\"'¿¡/@#-").contains(QChar(char16_t(c)));
}

bool isClosingMark(char32_t c)
{
    return c < 0x10000 && QStringView(u".,;:!?)]}").contains(QChar(char16_t(c)));
}

bool isAsciiWord(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Whether some dictionary entry, lower-cased, equals the key. ASCII entries compare
// without building a lower-cased copy, which keeps a 1,000-word dictionary cheap.
bool dictionaryHolds(const QStringList& dictionary, const QString& key)
{
    const bool asciiKey = isAsciiWord(key);
    for (const auto& entry : dictionary) {
        if (isAsciiWord(entry)) {
            if (asciiKey && entry.size() == key.size() && entry.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        } else if (unicode::lower(entry) == key) {
            return true;
        }
    }
    return false;
}

bool hasInnerCapital(QStringView word)
{
    const auto bounds = unicode::graphemeBoundaries(word);
    for (qsizetype i = 1; i + 1 < bounds.size(); ++i)
        if (unicode::isUppercase(word.sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i))))
            return true;
    return false;
}

QString adjustFirstCase(const QString& text, const InsertionContext& context, const QStringList& dictionary)
{
    const auto pieces = text.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return text;
    const QString& firstWord = pieces.first();
    const QString key = unicode::trimmed(unicode::lower(firstWord), [](char32_t c) {
                            return unicode::isPunctuation(c) || unicode::isHorizontalSpace(c);
                        }).toString();
    const auto first = unicode::firstGrapheme(text);
    if (isSentenceStart(context))
        return unicode::isLowercase(first) ? unicode::capitalizeFirst(text) : text;
    const bool keepsCapital = alwaysCapitalized().contains(key) || hasInnerCapital(firstWord)
        || dictionaryHolds(dictionary, key);
    if (!keepsCapital && unicode::isUppercase(first))
        return unicode::lowercaseFirst(text);
    return text;
}

} // namespace

const QSet<QString>& alwaysCapitalized()
{
    static const QSet<QString> words = {
        QStringLiteral("i"), QStringLiteral("i'm"), QStringLiteral("i've"), QStringLiteral("i'll"),
        QStringLiteral("i'd"), QStringLiteral("monday"), QStringLiteral("tuesday"),
        QStringLiteral("wednesday"), QStringLiteral("thursday"), QStringLiteral("friday"),
        QStringLiteral("saturday"), QStringLiteral("sunday"), QStringLiteral("january"),
        QStringLiteral("february"), QStringLiteral("march"), QStringLiteral("april"), QStringLiteral("may"),
        QStringLiteral("june"), QStringLiteral("july"), QStringLiteral("august"),
        QStringLiteral("september"), QStringLiteral("october"), QStringLiteral("november"),
        QStringLiteral("december"),
    };
    return words;
}

bool isSentenceStart(const InsertionContext& context)
{
    if (!context.before)
        return true;
    const QString trimmed = unicode::trimmedHorizontal(*context.before);
    if (trimmed.isEmpty())
        return true;
    if (unicode::isLineBreak(unicode::lastScalar(trimmed)))
        return true;
    if (trimmed.endsWith(QStringLiteral("...")) || trimmed.endsWith(u'\u2026'))
        return false;
    const QChar last = trimmed.back();
    return last == u'.' || last == u'!' || last == u'?';
}

QString fit(const QString& text, const InsertionContext& context, const QStringList& dictionary,
            bool adjustCase)
{
    if (text.isEmpty())
        return text;
    QString out = adjustCase ? adjustFirstCase(text, context, dictionary) : text;
    if (context.before && !context.before->isEmpty()) {
        const char32_t last = unicode::lastScalar(*context.before);
        const char32_t first = unicode::firstScalar(out);
        if (!unicode::isWhiteSpace(last) && !isOpeningMark(last) && !unicode::isWhiteSpace(first)
            && !isClosingMark(first))
            out.prepend(u' ');
    }
    if (context.after && !context.after->isEmpty()) {
        const char32_t next = unicode::firstScalar(*context.after);
        if ((unicode::isLetter(next) || unicode::isNumber(next))
            && !unicode::isWhiteSpace(unicode::lastScalar(out)))
            out.append(u' ');
    }
    return out;
}

} // namespace tovik::TextRules
