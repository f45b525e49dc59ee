#include "core/product_data/pseudonymizer.h"

#include "core/luhn.h"

#include "core/product_data/product_data_text.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

struct Patterns {
    IcuRegex email, url, handle, digits, mixedID, date, written, addressEN, addressES, sender;
};

IcuRegex compiled(const QString& pattern, int options)
{
    return *IcuRegex::compile(pattern, options);
}

const Patterns& patterns()
{
    constexpr int ci = IcuRegex::CaseInsensitive;
    static const Patterns p{
        compiled(uR"([A-Z0-9._%+\-]+@[A-Z0-9.\-]+\.[A-Z]{2,})"_s, ci),
        compiled(uR"(\b(?:https?://|www\.)[^\s<>"'()\[\]]+)"_s, ci),
        compiled(uR"((?<![\w@])@[A-Z0-9_]{2,30}\b)"_s, ci),
        compiled(uR"((?<![\w\]])\+?\(?\d[\d\s().\-]{4,}\d(?![\w\[]))"_s, ci),
        compiled(uR"(\b(?=[A-Z0-9\-]*\d{5})(?=[A-Z0-9\-]*[A-Z])[A-Z0-9\-]{6,20}\b)"_s, ci),
        compiled(uR"(^(?:\d{4}[./\-]\d{1,2}[./\-]\d{1,2}|\d{1,2}[./\-]\d{1,2}[./\-](?:\d{2}|\d{4}))$)"_s, ci),
        compiled(uR"(\[(?:Name|Email|Phone|Card|ID|Address|Handle|Path)(?: \d+)?\])"_s, ci),
        compiled(
            uR"(\b\d{1,6}\s+(?:[A-Z][\p{L}'.]*\s+){1,4}(?:Street|St|Avenue|Ave|Road|Rd|Boulevard|Blvd|Lane|Ln|Drive|Dr|Court|Ct|Way|Place|Pl|Terrace|Parkway|Pkwy)\b\.?(?:,?\s+(?:Apt|Apartment|Suite|Unit|#)\s*\w+)?)"_s,
            IcuRegex::None),
        compiled(
            uR"(\b(?:Calle|C/|Avenida|Av\.?|Avda\.?|Jir[oó]n|Jr\.?|Pasaje|Psje\.?|Carrera|Cra\.?|Paseo|Camino|Rua|Rúa)\s+(?:[\p{L}'.]+\s+){0,4}(?:N[º°o.]?\s*)?\d{1,5}\b(?:\s*,?\s*(?:Dpto\.?|Depto\.?|Piso|Int\.?|Of\.?)\s*\w+)?)"_s,
            IcuRegex::None),
        compiled(
            uR"((?<![\p{L}\[])(\p{Lu}[\p{L}'’\-]+(?:[ \t]+\p{Lu}[\p{L}'’\-]+){0,3})[ \t]*(?=<[A-Z0-9._%+\-]+@[A-Z0-9.\-]+\.[A-Z]{2,}>))"_s,
            ci),
    };
    return p;
}

struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
};

QList<Span> matches(const IcuRegex& pattern, const QString& text)
{
    QList<Span> spans;
    pattern.forEachMatch(text, [&](const IcuRegex::Match& m) {
        spans.append({m.start, m.end});
        return true;
    });
    return spans;
}

// Whether a UTF-16 range starts and ends on user-perceived character boundaries.
bool onCharacters(const QString& text, const Span& span)
{
    const QList<qsizetype> bounds = unicode::graphemeBoundaries(text);
    return std::binary_search(bounds.begin(), bounds.end(), span.start)
        && std::binary_search(bounds.begin(), bounds.end(), span.end);
}

QString cut(const QString& text, const Span& span)
{
    return text.mid(span.start, span.end - span.start);
}

bool isNumberCharacter(QStringView grapheme)
{
    return !grapheme.isEmpty() && unicode::isNumber(unicode::firstScalar(grapheme));
}

} // namespace

QString Pseudonymizer::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::name:
        return u"Name"_s;
    case Kind::email:
        return u"Email"_s;
    case Kind::phone:
        return u"Phone"_s;
    case Kind::card:
        return u"Card"_s;
    case Kind::id:
        return u"ID"_s;
    case Kind::address:
        return u"Address"_s;
    case Kind::handle:
        return u"Handle"_s;
    }
    return u"Name"_s;
}

std::optional<Pseudonymizer::Kind> Pseudonymizer::kindFromRawValue(const QString& text)
{
    for (Kind kind : {Kind::name, Kind::email, Kind::phone, Kind::card, Kind::id, Kind::address, Kind::handle})
        if (rawValue(kind) == text)
            return kind;
    return std::nullopt;
}

Pseudonymizer::Pseudonymizer()
    : Pseudonymizer(ListNameTagger::shared())
{
}

Pseudonymizer::Pseudonymizer(const NameTagger& tagger)
    : m_tagger(&tagger)
{
}

QList<std::optional<QString>> Pseudonymizer::scrub(const QList<std::optional<QString>>& texts)
{
    return scrub(texts, ListNameTagger::shared());
}

QList<std::optional<QString>> Pseudonymizer::scrub(const QList<std::optional<QString>>& texts, const NameTagger& tagger)
{
    Pseudonymizer value(tagger);
    QList<std::optional<QString>> first;
    for (const auto& text : texts)
        first.append(text ? std::optional(value.scrubText(*text)) : std::nullopt);
    // A name learned from a later text is hidden in the earlier ones too.
    for (auto& text : first)
        if (text)
            text = value.knownNames(*text);
    return first;
}

QString Pseudonymizer::scrubText(const QString& text)
{
    if (text.isEmpty())
        return text;
    const Patterns& p = patterns();
    QString out = replaceSenders(text);
    out = replacePattern(out, p.email, Kind::email);
    out = replaceURLs(out);
    out = replacePattern(out, p.handle, Kind::handle);
    out = replaceNumbers(out);
    out = replacePattern(out, p.addressEN, Kind::address);
    out = replacePattern(out, p.addressES, Kind::address);
    out = replaceNames(out);
    return knownNames(out);
}

QString Pseudonymizer::replacePattern(const QString& text, const IcuRegex& pattern, Kind kind)
{
    const QList<Span> found = matches(pattern, text);
    QString out = text;
    // From the end, so that earlier ranges stay valid.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (!onCharacters(out, *it))
            continue;
        out.replace(it->start, it->end - it->start, placeholder(cut(text, *it), kind));
    }
    return out;
}

QString Pseudonymizer::replaceSenders(const QString& text)
{
    static const QSet<QString> headerWords{u"From"_s, u"To"_s, u"Cc"_s, u"Bcc"_s, u"De"_s, u"Para"_s, u"Reply"_s};
    QList<std::pair<Span, QString>> names;
    patterns().sender.forEachMatch(
        text,
        [&](const IcuRegex::Match& m) {
            const auto [start, end] = m.groups.at(0);
            if (start < 0 || end <= start)
                return true;
            const QString name = text.mid(start, end - start);
            if (!unicode::isUppercase(unicode::firstGrapheme(name)) || headerWords.contains(name))
                return true;
            names.append({{start, end}, name});
            return true;
        },
        true);
    if (names.isEmpty())
        return text;
    QStringList placeholders;
    for (const auto& [span, name] : names)
        placeholders.append(namePlaceholder(name));
    QString out = text;
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        if (!onCharacters(out, names[i].first))
            continue;
        out.replace(names[i].first.start, names[i].first.end - names[i].first.start, placeholders[i]);
    }
    return out;
}

QString Pseudonymizer::replaceURLs(const QString& text)
{
    const QList<Span> found = matches(patterns().url, text);
    static const QString closing = u".,;:!?"_s;
    QString out = text;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        QString match = cut(text, *it);
        QString trailing;
        while (!match.isEmpty() && closing.contains(match.back())) {
            trailing.prepend(match.back());
            match.chop(1);
        }
        const bool www = match.startsWith(u"www."_s, Qt::CaseInsensitive);
        const QUrl url(www ? u"https://"_s + match : match, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || !onCharacters(out, *it))
            continue;
        const bool moreToHide =
            !url.userName().isEmpty() || url.path().size() > 1 || url.hasQuery() || url.hasFragment();
        if (!moreToHide)
            continue;
        // The host as written (the parser lower-cases it).
        QString host = url.host();
        const qsizetype at = match.indexOf(host, 0, Qt::CaseInsensitive);
        if (at >= 0)
            host = match.mid(at, host.size());
        const QString prefix = www ? QString() : (url.scheme().isEmpty() ? u"https"_s : url.scheme()) + u"://"_s;
        out.replace(it->start, it->end - it->start, prefix + host + u"/[Path]"_s + trailing);
    }
    return out;
}

QString Pseudonymizer::replaceNumbers(const QString& text)
{
    const Patterns& p = patterns();
    const QList<Span> found = matches(p.digits, text);
    QString out = text;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        QString match = cut(text, *it);
        QString trailing;
        while (!match.isEmpty() && !isNumberCharacter(unicode::lastGrapheme(match))) {
            const QStringView last = unicode::lastGrapheme(match);
            trailing.prepend(last);
            match.chop(last.size());
        }
        QString digits;
        for (const char32_t c : match.toUcs4())
            if (unicode::isNumber(c))
                digits.append(QString::fromUcs4(&c, 1));
        const qsizetype n = ProductData::characters(digits);
        if (p.date.search(match))
            continue;
        const bool formatted = match.startsWith(u'+')
            || std::any_of(match.begin(), match.end(), [](QChar c) { return u" -()."_s.contains(c); });
        Kind kind;
        if (n >= 13 && n <= 19 && luhn(digits))
            kind = Kind::card;
        else if (formatted && n >= 7 && n <= 15)
            kind = Kind::phone;
        else if (n >= 7 && n <= 10)
            kind = n == 8 ? Kind::id : Kind::phone;
        else if (n <= 5)
            continue;
        else
            kind = Kind::id;
        if (!onCharacters(out, *it))
            continue;
        out.replace(it->start, it->end - it->start, placeholder(digits, kind) + trailing);
    }
    // Codes that mix letters with five digits in a row come after the pure numbers.
    return replacePattern(out, p.mixedID, Kind::id);
}

QString Pseudonymizer::replaceNames(const QString& text)
{
    const QList<Span> written = matches(patterns().written, text);
    const auto overlapsPlaceholder = [&](const Span& span) {
        return std::any_of(written.begin(), written.end(), [&](const Span& w) {
            return w.end > w.start && span.end > span.start && span.start < w.end && w.start < span.end;
        });
    };
    QList<Span> kept;
    for (const auto& [start, end] : m_tagger->personalNames(text)) {
        const Span span{start, end};
        if (!onCharacters(text, span) || overlapsPlaceholder(span))
            continue;
        const QString token = cut(text, span);
        const QList<uint> scalars = token.toUcs4();
        if (std::none_of(scalars.begin(), scalars.end(), [](uint c) { return unicode::isLetter(c); }))
            continue;
        kept.append(span);
    }
    if (kept.isEmpty())
        return text;
    QStringList placeholders;
    for (const Span& span : kept)
        placeholders.append(namePlaceholder(cut(text, span)));
    QString out = text;
    for (qsizetype i = kept.size() - 1; i >= 0; --i)
        out.replace(kept[i].start, kept[i].end - kept[i].start, placeholders[i]);
    return out;
}

QString Pseudonymizer::knownNames(const QString& text) const
{
    QList<std::pair<QString, int>> known;
    const QHash<QString, int> names = m_assigned.value(Kind::name);
    for (auto it = names.begin(); it != names.end(); ++it)
        known.append({it.key(), it.value()});
    for (auto it = m_nameParts.begin(); it != m_nameParts.end(); ++it)
        known.append({it.key(), it.value()});
    known.removeIf([](const auto& entry) { return ProductData::characters(entry.first) <= 2; });
    std::stable_sort(known.begin(), known.end(), [](const auto& a, const auto& b) {
        return ProductData::characters(a.first) > ProductData::characters(b.first);
    });
    QString out = text;
    for (const auto& [name, number] : known) {
        QStringList words;
        for (const QString& word : name.split(u' '))
            words.append(IcuRegex::escape(word));
        const auto pattern = IcuRegex::compile(uR"((?<![\p{L}\[]))"_s + words.join(uR"(\s+)"_s) + uR"((?![\p{L}]))"_s,
                                               IcuRegex::CaseInsensitive);
        if (!pattern)
            continue;
        out = pattern->replaceAll(out, u"[Name "_s + QString::number(number) + u']');
    }
    return out;
}

QString Pseudonymizer::placeholder(const QString& value, Kind kind)
{
    QHash<QString, int>& table = m_assigned[kind];
    const QString key = unicode::lower(value);
    auto it = table.find(key);
    if (it == table.end())
        it = table.insert(key, int(table.size()) + 1);
    return u'[' + rawValue(kind) + u' ' + QString::number(it.value()) + u']';
}

QString Pseudonymizer::namePlaceholder(const QString& name)
{
    const auto result = [](int number) { return u"[Name "_s + QString::number(number) + u']'; };
    QHash<QString, int>& names = m_assigned[Kind::name];
    const QString key = unicode::lower(name);
    if (const auto it = names.constFind(key); it != names.constEnd())
        return result(it.value());
    if (const auto it = m_nameParts.constFind(key); it != m_nameParts.constEnd())
        return result(it.value());
    const QStringList words = key.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (const auto it = m_nameParts.constFind(word); it != m_nameParts.constEnd()) {
            names.insert(key, it.value());
            return result(it.value());
        }
    }
    QSet<int> used;
    for (int n : names)
        used.insert(n);
    for (int n : m_nameParts)
        used.insert(n);
    const int number = int(used.size()) + 1;
    names.insert(key, number);
    for (const QString& word : words)
        if (ProductData::characters(word) >= 2 && !m_nameParts.contains(word))
            m_nameParts.insert(word, number);
    return result(number);
}

bool Pseudonymizer::luhn(const QString& digits)
{
    return passesLuhn(digits);
}

} // namespace tovik
