#include "core/text/text_prefilter.h"

#include "core/text/unicode_text.h"

namespace tovik::prefilter {

namespace {

constexpr std::uint32_t bitCount = 1u << 14;

std::uint32_t trigramHash(char16_t a, char16_t b, char16_t c)
{
    const std::uint32_t h = (std::uint32_t(a) * 0x9E3779B1u) ^ (std::uint32_t(b) * 0x85EBCA77u)
        ^ (std::uint32_t(c) * 0xC2B2AE3Du);
    return (h >> 16) & (bitCount - 1);
}

} // namespace

QString foldedCollapsed(QStringView text, bool (*isSeparator)(char32_t))
{
    QString folded = unicode::foldCase(text);
    // Collapsing only shortens the text, so it is done in place.
    QChar* data = folded.data();
    const qsizetype size = folded.size();
    qsizetype out = 0;
    bool inRun = false;
    for (qsizetype i = 0; i < size;) {
        char32_t c = data[i].unicode();
        qsizetype width = 1;
        if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(data[i], data[i + 1]);
            width = 2;
        }
        if (isSeparator(c)) {
            if (!inRun)
                data[out++] = u' ';
            inRun = true;
        } else {
            for (qsizetype k = 0; k < width; ++k)
                data[out++] = data[i + k];
            inRun = false;
        }
        i += width;
    }
    folded.truncate(out);
    return folded;
}

FoldedText::FoldedText(QString folded)
    : m_text(std::move(folded))
    , m_bits(bitCount / 64, 0)
{
    for (qsizetype i = 0; i + 2 < m_text.size(); ++i) {
        const auto h = trigramHash(m_text[i].unicode(), m_text[i + 1].unicode(), m_text[i + 2].unicode());
        m_bits[h / 64] |= std::uint64_t(1) << (h % 64);
    }
}

bool FoldedText::mayContain(QStringView needle) const
{
    for (qsizetype i = 0; i + 2 < needle.size(); ++i) {
        const auto h = trigramHash(needle[i].unicode(), needle[i + 1].unicode(), needle[i + 2].unicode());
        if (!(m_bits[h / 64] & (std::uint64_t(1) << (h % 64))))
            return false;
    }
    return QStringView(m_text).contains(needle);
}

} // namespace tovik::prefilter
