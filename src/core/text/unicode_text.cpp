#include "core/text/unicode_text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

namespace tovik::unicode {

namespace {

using Mapper = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

QString mapped(QStringView text, Mapper mapper)
{
    if (text.isEmpty())
        return {};
    QString out(text.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    auto length = mapper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                         reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(length);
        status = U_ZERO_ERROR;
        length = mapper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                        reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), "", &status);
    }
    if (U_FAILURE(status))
        return text.toString();
    out.resize(length);
    return out;
}

// Breaking into grapheme clusters needs a break iterator, which is costly to make:
// one per thread, reused.
icu::BreakIterator* characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            it.reset();
        return it;
    }();
    return iterator.get();
}

// ASCII text without CR breaks at every unit, which covers most words we see.
bool breaksAtEveryUnit(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80 || c.unicode() == u'\r')
            return false;
    return true;
}

} // namespace

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString lower(QStringView text)
{
    if (isAscii(text))
        return text.toString().toLower();
    return mapped(text, u_strToLower);
}

QString upper(QStringView text)
{
    if (isAscii(text))
        return text.toString().toUpper();
    return mapped(text, u_strToUpper);
}

QString foldCase(QStringView text)
{
    if (isAscii(text))
        return text.toString().toLower();
    return mapped(text, [](UChar* d, int32_t dc, const UChar* s, int32_t sc, const char*, UErrorCode* e) {
        return u_strFoldCase(d, dc, s, sc, U_FOLD_CASE_DEFAULT, e);
    });
}

QString stripDiacritics(QStringView text)
{
    if (isAscii(text))
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfd = icu::Normalizer2::getNFDInstance(status);
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
    const icu::UnicodeString decomposed = nfd->normalize(source, status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            kept.append(c);
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString composed = nfc->normalize(kept, status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(composed.getBuffer()), composed.length());
}

QString composed(QStringView text)
{
    if (isAscii(text))
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
    const icu::UnicodeString result = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

bool isLetter(char32_t c) { return (U_GET_GC_MASK(UChar32(c)) & U_GC_L_MASK) != 0; }
bool isMark(char32_t c) { return (U_GET_GC_MASK(UChar32(c)) & U_GC_M_MASK) != 0; }
bool isNumber(char32_t c) { return (U_GET_GC_MASK(UChar32(c)) & U_GC_N_MASK) != 0; }
bool isDecimalDigit(char32_t c) { return u_charType(UChar32(c)) == U_DECIMAL_DIGIT_NUMBER; }
bool isAlphanumeric(char32_t c)
{
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}
bool isPunctuation(char32_t c) { return (U_GET_GC_MASK(UChar32(c)) & U_GC_P_MASK) != 0; }
bool isWhiteSpace(char32_t c)
{
    if (c < 0x80)
        return c == U' ' || (c >= 0x09 && c <= 0x0D);
    return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE);
}
bool isHorizontalSpace(char32_t c) { return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR; }
bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
bool isUppercaseProperty(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE); }

QList<qsizetype> graphemeBoundaries(QStringView text)
{
    QList<qsizetype> bounds;
    bounds.reserve(text.size() + 1);
    auto* it = characterIterator();
    if (breaksAtEveryUnit(text) || !it) {
        for (qsizetype i = 0; i <= text.size(); ++i)
            bounds.append(i);
        return bounds;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUChars(&ut, reinterpret_cast<const UChar*>(text.data()), text.size(), &status);
    it->setText(&ut, status);
    for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next())
        bounds.append(p);
    utext_close(&ut);
    return bounds;
}

qsizetype graphemeCount(QStringView text)
{
    if (breaksAtEveryUnit(text))
        return text.size();
    return graphemeBoundaries(text).size() - 1;
}

QStringView firstGrapheme(QStringView text)
{
    if (text.isEmpty())
        return text;
    if (text.size() == 1 || (text[0].unicode() < 0x80 && text[1].unicode() < 0x80 && text[0] != u'\r'))
        return text.first(1);
    const auto bounds = graphemeBoundaries(text);
    return text.first(bounds.value(1, text.size()));
}

QStringView lastGrapheme(QStringView text)
{
    if (text.isEmpty())
        return text;
    const auto n = text.size();
    if (n == 1 || (text[n - 1].unicode() < 0x80 && text[n - 2].unicode() < 0x80 && text[n - 1] != u'\n'))
        return text.last(1);
    const auto bounds = graphemeBoundaries(text);
    return text.sliced(bounds.at(bounds.size() - 2));
}

QStringView graphemePrefix(QStringView text, qsizetype count)
{
    if (count <= 0)
        return text.first(0);
    if (breaksAtEveryUnit(text))
        return text.first(std::min(count, text.size()));
    const auto bounds = graphemeBoundaries(text);
    return text.first(bounds.at(std::min(count, bounds.size() - 1)));
}

char32_t firstScalar(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

char32_t lastScalar(QStringView text)
{
    const auto n = text.size();
    if (n == 0)
        return 0;
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

namespace {
bool isSingleScalar(QStringView g)
{
    return g.size() == 1 || (g.size() == 2 && g[0].isHighSurrogate() && g[1].isLowSurrogate());
}
} // namespace

bool isCased(QStringView grapheme)
{
    if (grapheme.isEmpty())
        return false;
    if (isSingleScalar(grapheme) && u_hasBinaryProperty(UChar32(firstScalar(grapheme)), UCHAR_CASED))
        return true;
    return upper(grapheme) != lower(grapheme);
}

bool isUppercase(QStringView grapheme)
{
    if (grapheme.isEmpty())
        return false;
    if (isSingleScalar(grapheme) && isUppercaseProperty(firstScalar(grapheme)))
        return true;
    return isCased(grapheme) && upper(grapheme) == grapheme;
}

bool isLowercase(QStringView grapheme)
{
    if (grapheme.isEmpty())
        return false;
    if (isSingleScalar(grapheme) && u_hasBinaryProperty(UChar32(firstScalar(grapheme)), UCHAR_LOWERCASE))
        return true;
    return isCased(grapheme) && lower(grapheme) == grapheme;
}

QString capitalizeFirst(QStringView text)
{
    const auto first = firstGrapheme(text);
    return upper(first).append(text.sliced(first.size()));
}

QString lowercaseFirst(QStringView text)
{
    const auto first = firstGrapheme(text);
    return lower(first).append(text.sliced(first.size()));
}

QStringView trimmed(QStringView text, const std::function<bool(char32_t)>& drop)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const char32_t c = firstScalar(text.sliced(begin, end - begin));
        if (!drop(c))
            break;
        begin += c > 0xFFFF ? 2 : 1;
    }
    while (end > begin) {
        const char32_t c = lastScalar(text.sliced(begin, end - begin));
        if (!drop(c))
            break;
        end -= c > 0xFFFF ? 2 : 1;
    }
    return text.sliced(begin, end - begin);
}

QString trimmedWhiteSpace(QStringView text)
{
    return trimmed(text, isWhiteSpace).toString();
}

QString trimmedHorizontal(QStringView text)
{
    return trimmed(text, isHorizontalSpace).toString();
}

QStringList splitWhere(QStringView text, const std::function<bool(char32_t)>& separator)
{
    QStringList pieces;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t c = firstScalar(text.sliced(i));
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        if (separator(c)) {
            if (i > start)
                pieces.append(text.sliced(start, i - start).toString());
            start = i + width;
        }
        i += width;
    }
    if (i > start)
        pieces.append(text.sliced(start, i - start).toString());
    return pieces;
}

} // namespace tovik::unicode
