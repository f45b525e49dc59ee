#include "core/text/terminal_paste.h"

namespace tovik::TerminalPaste {

namespace {

constexpr char16_t esc = 0x1B;
constexpr char16_t bel = 0x07;
constexpr char16_t c1StringEnd = 0x9C;

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The 7-bit introducers (after ESC) and 8-bit ones of sequences that run to a terminator:
// OSC, DCS, SOS, PM and APC.
bool opensString(char16_t c, bool afterEscape)
{
    if (afterEscape)
        return c == u']' || c == u'P' || c == u'X' || c == u'^' || c == u'_';
    return c == 0x9D || c == 0x90 || c == 0x98 || c == 0x9E || c == 0x9F;
}

// The index after a control string that starts at `i`: it ends at BEL, ESC \ or the 8-bit
// string terminator, or with the text.
qsizetype skipString(const QString& text, qsizetype i)
{
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c == bel || c == c1StringEnd)
            return i + 1;
        if (c == esc && i + 1 < text.size() && text[i + 1] == u'\\')
            return i + 2;
        ++i;
    }
    return i;
}

// The index after a CSI sequence whose parameters start at `i`: parameter bytes, then
// intermediate bytes, then one final byte.
qsizetype skipCsi(const QString& text, qsizetype i)
{
    while (i < text.size() && text[i].unicode() >= 0x30 && text[i].unicode() <= 0x3F)
        ++i;
    while (i < text.size() && text[i].unicode() >= 0x20 && text[i].unicode() <= 0x2F)
        ++i;
    if (i < text.size() && text[i].unicode() >= 0x40 && text[i].unicode() <= 0x7E)
        ++i;
    return i;
}

// The index after an escape sequence whose ESC is at `i`.
qsizetype skipEscape(const QString& text, qsizetype i)
{
    ++i;
    if (i >= text.size())
        return i;
    const char16_t c = text[i].unicode();
    if (c == u'[')
        return skipCsi(text, i + 1);
    if (opensString(c, true))
        return skipString(text, i + 1);
    while (i < text.size() && text[i].unicode() >= 0x20 && text[i].unicode() <= 0x2F)
        ++i;
    if (i < text.size() && text[i].unicode() >= 0x30 && text[i].unicode() <= 0x7E)
        ++i;
    return i;
}

} // namespace

QString safe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c == esc) {
            i = skipEscape(text, i);
        } else if (c == 0x9B) {
            i = skipCsi(text, i + 1);
        } else if (opensString(c, false)) {
            i = skipString(text, i + 1);
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out.append(u' ');
            i += 2;
        } else if (isLineBreak(c) || c == u'\t') {
            out.append(u' ');
            ++i;
        } else {
            if (!isControl(c))
                out.append(text[i]);
            ++i;
        }
    }
    return out;
}

} // namespace tovik::TerminalPaste
