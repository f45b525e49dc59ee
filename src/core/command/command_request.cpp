#include "core/command/command_request.h"

#include "core/command/language_guess.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <initializer_list>
#include <vector>

namespace tovik::CommandRequest {

namespace {

// A list of patterns compiled once; any match counts.
class PatternList {
public:
    PatternList(std::initializer_list<const char*> patterns, int options = IcuRegex::None)
    {
        for (const char* pattern : patterns)
            if (auto compiled = IcuRegex::compile(QString::fromUtf8(pattern), options))
                m_patterns.push_back(std::move(*compiled));
    }

    bool any(QStringView text) const
    {
        for (const auto& pattern : m_patterns)
            if (pattern.search(text))
                return true;
        return false;
    }

    const IcuRegex& first() const { return m_patterns.front(); }

private:
    std::vector<IcuRegex> m_patterns;
};

#define POLITE_LEAD "^((can|could|would|will) (you|u) (please )?|please |puedes |podrias |me puedes |me podrias |por favor )*"

const PatternList& leadIns()
{
    static const PatternList list{
        "^((all right|alright|ok|okay|so|now|hey|hi|um|uh|uhm|hmm|er|well|oh|and|right|great|cool|please|oye|bueno|"
        "a ver|eh|este|entonces|ya|vale|mira|ahora|listo|por favor)\\b[,.!]*\\s*)+"};
    return list;
}

const PatternList& screenPointers()
{
    static const PatternList list{
        "\\b(this|these|here|above)\\b",
        "\\b(the|this|that) (page|screen|window|email|mail|message|messages|thread|article|post|tweet|question|"
        "questions|conversation|chat|document|doc|comment|review|text|site|website|tab)\\b",
        "\\bon (the |my )?screen\\b",
        "\\bwhat (i'm|i am) (reading|looking at|seeing)\\b",
        "\\b(esto|este|esta|estos|estas|aqui|arriba)\\b",
        "\\b(la|esta|el|este) (pagina|pantalla|ventana|correo|mensaje|hilo|articulo|pregunta|conversacion|documento|"
        "chat|texto)\\b",
        "\\b(traducemelo|traducelo|traduceme esto)\\b",
        "\\bme (esta|estan) diciendo\\b",
    };
    return list;
}

QString withoutLeadIns(const QString& folded)
{
    return leadIns().first().replaceFirst(folded, u"");
}

bool pointsAtScreen(const QString& folded)
{
    return screenPointers().any(folded);
}

} // namespace

QString folded(const QString& text)
{
    QString out = unicode::stripDiacritics(unicode::foldCase(text));
    out.replace(QChar(0x2019), QLatin1Char('\''));
    return unicode::trimmed(out, [](char32_t c) { return unicode::isWhiteSpace(c) || c == U'¿' || c == U'¡'; })
        .toString();
}

bool translatesScreen(const QString& instruction)
{
    static const PatternList translate{"\\b(translate|traduce\\w*|traducir|traduzca\\w*)\\b"};
    static const PatternList translateIt{"\\btranslate (it|that)\\b"};
    const QString text = folded(instruction);
    if (!translate.any(text))
        return false;
    return pointsAtScreen(text) || translateIt.any(text);
}

bool asksQuestion(const QString& instruction)
{
    static const PatternList writeIntent{
        POLITE_LEAD "(write|draft|reply|respond|answer|compose|type|make|turn|create|send|rewrite|fix|add|insert|put|"
                    "tell (him|her|them|everyone|the team)|let (him|her|them) know|ask (him|her|them)|escribe|escribele|"
                    "redacta|responde|respondele|contesta|contestale|haz|hazlo|crea|manda|envia|dile|diles|agrega|pon)\\b"};
    static const PatternList question{
        POLITE_LEAD "(what|whats|what's|who|whos|who's|why|how|when|where|which|is|are|does|do|did|can|should|summarize|"
                    "summarise|explain|tl ?;? ?dr|recap|tell me|remind me|help me (understand|with)|catch me up|"
                    "give me (a |the )?(summary|gist|tldr|recap))\\b",
        POLITE_LEAD "(que|quien|quienes|por que|como|cuando|donde|cual|cuales|es|son|resume|resumeme|resumelo|explica|"
                    "explicame|explicalo|dime|recuerdame|ayudame a entender)\\b",
        "\\?",
    };
    if (translatesScreen(instruction))
        return true;
    const QString text = withoutLeadIns(folded(instruction));
    if (writeIntent.any(text))
        return false;
    return question.any(text);
}

bool asksAboutScreen(const QString& instruction)
{
    static const PatternList about{
        "^(please |can you |could you |um |uh )*(reply|respond|answer|summarize|summarise|explain|tl ?;? ?dr|recap)\\b",
        "\\b(create|write|draft|send|give|compose) (a |an |the )?(quick |short |polite |good )?(response|reply|answer)\\b",
        "^(please |por favor |um |eh )*(responde|respondele|contesta|contestale|resume|resumen|explica|explicame)\\b",
    };
    const QString text = withoutLeadIns(folded(instruction));
    return pointsAtScreen(text) || about.any(text);
}

bool asksToInsert(const QString& instruction)
{
    static const PatternList insert{
        "\\b(add|append|insert|paste|include)\\b",
        "\\b(put|write|type)\\b.*\\b(at the (end|bottom|top)|below|underneath|under (it|this|the text)|"
        "after (it|this|the text)|in the (text|email|message|doc|document|note|field))\\b",
        "\\b(agrega\\w*|anade\\w*|inserta\\w*|incluye\\w*|pega\\w*|pon|ponle|ponlo|ponla)\\b",
        "\\b(escribe\\w*)\\b.*\\b(al final|abajo|debajo|despues|en el (texto|correo|mensaje|documento))\\b",
    };
    return insert.any(folded(instruction));
}

bool namesClipboard(const QString& instruction)
{
    static const PatternList clipboard{
        "\\bclip ?board\\b",
        "\\bportapapeles\\b",
        "\\b(what|the thing|the text|the stuff|everything) (i|i've|i have|i just|i just have) (just )?copied\\b",
        "\\bi (just )?copied\\b",
        "\\bcopied text\\b",
        "\\blo que (acabo de |he )?copi",
        "\\b(el|la) (texto|cosa) que copie\\b",
    };
    return clipboard.any(folded(instruction));
}

bool readsScreen(const QString& instruction)
{
    return !namesClipboard(instruction);
}

bool selectionIsJustAnAddress(const QString& selection, const QString& instruction)
{
    static const PatternList address{
        "^((https?|file|chrome|about)://|www\\.)\\S+$|^[a-z0-9-]+(\\.[a-z0-9-]+)+(/\\S*)?$"};
    static const PatternList aboutLink{"\\b(link|url|address|enlace|direcci[oó]n|dominio|domain)\\b"};
    const QString trimmed = unicode::trimmedWhiteSpace(selection);
    if (trimmed.isEmpty() || trimmed.size() >= 2000)
        return false;
    for (const char32_t c : trimmed.toUcs4())
        if (unicode::isWhiteSpace(c))
            return false;
    if (!address.any(unicode::lower(trimmed)))
        return false;
    return !aboutLink.any(folded(instruction));
}

std::optional<QString> spokenLanguage(const QString& text)
{
    if (unicode::splitWhere(text, unicode::isWhiteSpace).size() < 3)
        return std::nullopt;
    const auto guess = LanguageGuesser::current().guess(text);
    if (!guess || guess->probability < 0.75)
        return std::nullopt;
    return englishLanguageName(guess->code);
}

QString neutralized(const QString& text)
{
    static const auto tags = IcuRegex::compile(
        QStringLiteral("<(\\s*/?\\s*)(screen|clipboard|selection|instruction|preferences|previous|app|dictionary|after|"
                       "needs|earlier|draft|asked|panel)"),
        IcuRegex::CaseInsensitive);
    QString out;
    qsizetype at = 0;
    tags->forEachMatch(text, [&](const IcuRegex::Match& match) {
        out.append(QStringView(text).mid(at, match.start - at));
        out.append(QChar(0x2039));
        out.append(QStringView(text).mid(match.start + 1, match.end - match.start - 1));
        at = match.end;
        return true;
    });
    out.append(QStringView(text).mid(at));
    return out;
}

std::optional<QString> capped(const QString& text, qsizetype maxWords)
{
    const QString trimmed = unicode::trimmedWhiteSpace(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        char32_t scalar = c.unicode();
        if (c.isHighSurrogate() && i + 1 < trimmed.size())
            scalar = QChar::surrogateToUcs4(c, trimmed.at(i + 1));
        const bool space = unicode::isWhiteSpace(scalar);
        if (!space && !inWord && ++words > maxWords)
            return unicode::trimmedWhiteSpace(QStringView(trimmed).left(i)) + QStringLiteral(" …");
        inWord = !space;
        if (scalar > 0xFFFF)
            ++i;
    }
    return trimmed;
}

std::optional<QString> screenText(const QStringList& lines, qsizetype maxWords)
{
    static const auto spaces = IcuRegex::compile(QStringLiteral("[ \\t]+"));
    QStringList kept;
    for (const QString& line : lines) {
        const QString clean = unicode::trimmedWhiteSpace(spaces->replaceAll(line, u" "));
        if (clean.isEmpty())
            continue;
        const auto scalars = clean.toUcs4();
        if (scalars.size() == 1 && !unicode::isLetter(scalars.front()) && !unicode::isNumber(scalars.front()))
            continue;
        if (kept.mid(std::max<qsizetype>(0, kept.size() - 6)).contains(clean))
            continue;
        kept.append(clean);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return capped(kept.join(QLatin1Char('\n')), maxWords);
}

} // namespace tovik::CommandRequest

namespace tovik::CommandRoute {

bool panelFirst(bool selected, bool fieldEditable, const QString& instruction)
{
    if (selected)
        return false;
    return !fieldEditable || CommandRequest::asksQuestion(instruction);
}

bool toPanel(bool selected, bool after, bool fieldEditable, const QString& instruction, bool terminal)
{
    // A terminal takes no written text either: pasted at a shell prompt it could run.
    if (!fieldEditable || terminal)
        return true;
    if (!selected)
        return CommandRequest::asksQuestion(instruction);
    return after && !CommandRequest::asksToInsert(instruction);
}

bool proceedsWhenUnsure(const QString& instruction)
{
    return CommandRequest::asksQuestion(instruction);
}

} // namespace tovik::CommandRoute
