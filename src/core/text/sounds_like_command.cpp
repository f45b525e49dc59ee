#include "core/text/sounds_like_command.h"

#include <vector>

#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

namespace tovik::SoundsLikeCommand {

namespace {

#define TOVIK_TARGET "(this|it|that|the text|this text|the selection|this paragraph|this email|this message)"
#define TOVIK_OBJETO "(esto|este texto|el texto|este parrafo|este correo|este mensaje)"

// English first, then Spanish (written without accents: the text is folded first).
const char16_t* const commandPatterns[] = {
    u"^(make|turn) " TOVIK_TARGET " (shorter|longer|simpler|clearer|warmer|friendlier|nicer|funnier|politer|more [a-z]+|less [a-z]+|formal|casual|professional|polite)( please)?$",
    u"^(make|turn) " TOVIK_TARGET " (into|a|an) .{1,30}$",
    u"^translate " TOVIK_TARGET " (to|into) [a-z]+$",
    u"^(fix|correct|check) (the )?(grammar|spelling|typos|punctuation)( (in|of) " TOVIK_TARGET ")?$",
    u"^(fix|correct|proofread|rewrite|rephrase|reword|shorten|summarize|summarise|simplify|polish) " TOVIK_TARGET "( (in|to|for) .{1,25})?$",
    u"^(make|turn) " TOVIK_TARGET " (more|less|a (bit|little) (more|less)) [a-z]+$",
    u"^(hazlo|hazla|ponlo|ponla|dejalo|dejala) (un poco |mas |menos |un poco mas |un poco menos )*[a-z]+$",
    u"^(haz|pon) " TOVIK_OBJETO " (mas|menos) [a-z]+$",
    u"^(traduce|traduceme) (" TOVIK_OBJETO " )?(al|a) [a-z]+$",
    u"^traducelo (al|a) [a-z]+$",
    u"^(corrige|arregla|revisa) (la )?(gramatica|ortografia)( de " TOVIK_OBJETO ")?$",
    u"^(corrige|arregla|acorta|resume|simplifica|reescribe|mejora) " TOVIK_OBJETO "$",
    u"^(corrigelo|arreglalo|acortalo|resumelo|simplificalo|reescribelo|mejoralo)$",
};

#undef TOVIK_TARGET
#undef TOVIK_OBJETO

struct Expressions {
    std::optional<IcuRegex> punctuation = IcuRegex::compile(QStringLiteral("[.!?,;:]+"));
    std::optional<IcuRegex> spaces = IcuRegex::compile(QStringLiteral("\\s+"));
    std::optional<IcuRegex> leadIn = IcuRegex::compile(QStringLiteral(
        "^((um|uh|eh|ok|okay|please|por favor|can you|could you|puedes|podrias) )+"));
    std::optional<IcuRegex> closing = IcuRegex::compile(QStringLiteral("( please| por favor)$"));
    std::vector<IcuRegex> commands = [] {
        std::vector<IcuRegex> list;
        for (const auto* pattern : commandPatterns)
            if (auto re = IcuRegex::compile(QString::fromUtf16(pattern)))
                list.push_back(std::move(*re));
        return list;
    }();
};

const Expressions& expressions()
{
    static const Expressions compiled;
    return compiled;
}

QString replaced(const std::optional<IcuRegex>& re, const QString& text, QStringView with)
{
    return re ? re->replaceAll(text, with) : text;
}

} // namespace

bool check(const QString& text)
{
    const auto& ex = expressions();
    QString s = unicode::foldCase(unicode::stripDiacritics(text));
    s.replace(u'\u2019', u'\'');
    s = unicode::trimmed(s, [](char32_t c) { return unicode::isWhiteSpace(c) || c == U'¿' || c == U'¡'; })
            .toString();
    s = replaced(ex.punctuation, s, u" ");
    s = replaced(ex.spaces, s, u" ");
    s = unicode::trimmedHorizontal(s);
    s = replaced(ex.leadIn, s, u"");
    s = replaced(ex.closing, s, u"");
    const auto words = s.split(u' ', Qt::SkipEmptyParts).size();
    if (words == 0 || words > maxWords)
        return false;
    for (const auto& command : ex.commands)
        if (command.search(s))
            return true;
    return false;
}

namespace NoticeCap {

bool allows(int shown, std::optional<double> last, double now)
{
    if (shown > lifetime - 1)
        return false;
    if (!last)
        return true;
    if (now - *last >= gap)
        return true;
    return now < *last;
}

} // namespace NoticeCap

} // namespace tovik::SoundsLikeCommand
