// The text layer of the cabinet's receipts: word tokens, sentences, excerpts, day spans.
#include "core/seals/cabinet_facts.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTime>
#include <cmath>

#include "core/brand/brand.h"
#include "core/insights/calendar.h"

namespace tovik {

namespace {

bool punctuationOrSymbol(QChar c) { return c.isPunct() || c.isSymbol(); }

// Lengths as the user sees them: extended grapheme clusters.
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString firstGraphemes(const QString& text, qsizetype n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

QStringList sentencesOf(const QString& text)
{
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        sentences.append(text.mid(start, end - start));
        start = end;
    }
    return sentences;
}

QString trimmedWith(const QString& text, bool (*drop)(QChar))
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && drop(text[from]))
        ++from;
    while (to > from && drop(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

bool spaceOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool spaceTabOrPunct(QChar c) { return spaceOrTab(c) || c.isPunct(); }

// 111 characters or more become their first 108 and an ellipsis.
std::optional<QString> capped(const QString& sentence)
{
    const QString trimmed = sentence.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (graphemeCount(trimmed) < 111)
        return trimmed;
    return firstGraphemes(trimmed, 108) + QStringLiteral("…");
}

const QStringList& spanishWords()
{
    static const QStringList words = {
        QStringLiteral("el"), QStringLiteral("la"), QStringLiteral("los"), QStringLiteral("las"),
        QStringLiteral("que"), QStringLiteral("de"), QStringLiteral("y"), QStringLiteral("es"),
        QStringLiteral("por"), QStringLiteral("para"), QStringLiteral("con"), QStringLiteral("te"),
        QStringLiteral("mañana"), QStringLiteral("gracias"), QStringLiteral("estoy"), QStringLiteral("puedes")};
    return words;
}

} // namespace

QStringList CabinetFacts::tokens(const std::optional<QString>& text)
{
    QStringList tokens;
    if (!text)
        return tokens;
    const QString& t = *text;
    qsizetype i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i].isSpace())
            ++i;
        if (i >= t.size())
            break;
        const qsizetype start = i;
        while (i < t.size() && !t[i].isSpace())
            ++i;
        tokens.append(trimmedWith(t.mid(start, i - start), punctuationOrSymbol));
    }
    return tokens;
}

qint64 CabinetFacts::wordsIn(const QList<const DictationRecord*>& done, const QDateTime& firstDay,
                             const QDateTime& lastDay, const Calendar& calendar)
{
    const QDateTime end = calendar.addDays(lastDay, 1);
    if (!end.isValid())
        return 0;
    qint64 total = 0;
    for (const DictationRecord* r : done)
        if (r->createdAt >= firstDay && r->createdAt < end)
            total += tokens(r->insertedText).size();
    return total;
}

std::optional<QString> CabinetFacts::sentence(int wordIndex, const QString& text)
{
    qint64 passed = 0;
    for (const QString& s : sentencesOf(text)) {
        const qint64 own = tokens(s).size();
        if (wordIndex < passed + own) {
            const QString hit = s.trimmed();
            if (hit.isEmpty())
                return std::nullopt;
            if (graphemeCount(hit) < 91)
                return hit;
            return trimmedWith(firstGraphemes(hit, 88), spaceTabOrPunct) + QStringLiteral("…");
        }
        passed += own;
    }
    return std::nullopt;
}

std::optional<QString> CabinetFacts::sentence(const Badge& seal, const QString& text)
{
    const QStringList phrases = Badges::phrases().value(seal.id);
    if (phrases.isEmpty())
        return std::nullopt;
    QList<QStringList> split;
    for (const QString& phrase : phrases)
        split.append(phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    for (const QString& s : sentencesOf(text)) {
        const QStringList plain = Badges::plainWords(s);
        for (const QStringList& phrase : split)
            if (Badges::says(phrase, plain))
                return capped(s);
    }
    return std::nullopt;
}

std::optional<QString> CabinetFacts::spanishSentence(const QString& text)
{
    static const QString marks = QStringLiteral("ñ¿¡áéíóú");
    for (const QString& s : sentencesOf(text)) {
        const QString lower = s.toLower();
        bool spanish = std::any_of(marks.begin(), marks.end(), [&](QChar c) { return lower.contains(c); });
        if (!spanish) {
            int count = 0;
            for (const QString& w : Badges::plainWords(lower))
                count += spanishWords().contains(w) ? 1 : 0;
            spanish = count >= 2;
        }
        if (spanish)
            return capped(s);
    }
    return std::nullopt;
}

QString CabinetFacts::excerpt(const QString& text)
{
    QString whole = text.trimmed();
    whole.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString excerpt;
    for (const QString& raw : sentencesOf(whole)) {
        const QString s = trimmedWith(raw, spaceOrTab);
        if (s.isEmpty())
            continue;
        if (!excerpt.isEmpty() && graphemeCount(excerpt) + graphemeCount(s) > 69)
            break;
        if (!excerpt.isEmpty())
            excerpt += QLatin1Char(' ');
        excerpt += s;
        if (graphemeCount(excerpt) >= 70)
            break;
    }
    if (excerpt.isEmpty())
        excerpt = whole;
    if (graphemeCount(excerpt) >= 111)
        excerpt = trimmedWith(firstGraphemes(excerpt, 108), spaceOrTab) + QStringLiteral("…");
    return excerpt;
}

QString CabinetFacts::monthDay(const QDateTime& when, const Calendar& calendar)
{
    const Calendar::Fields f = calendar.fields(when);
    return QLocale().monthName(f.month, QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(f.day);
}

QString CabinetFacts::shortTime(const QDateTime& when, const Calendar& calendar)
{
    const Calendar::Fields f = calendar.fields(when);
    return QLocale().toString(QTime(f.hour, f.minute), QLocale::ShortFormat);
}

QString CabinetFacts::days(const QDateTime& first, const QDateTime& last, int n, const Calendar& calendar)
{
    const Calendar::Fields a = calendar.fields(first);
    const Calendar::Fields b = calendar.fields(last);
    const QString from = monthDay(first, calendar);
    const auto dayIn = [&](const Calendar::Fields& f, const QDateTime& when) {
        return f.year == a.year && f.month == a.month ? QString::number(f.day) : monthDay(when, calendar);
    };
    const QString to = dayIn(b, last);
    const QDateTime middle = calendar.addDays(first, 1);
    if (n == 3 && middle.isValid())
        return from + QStringLiteral(", ") + dayIn(calendar.fields(middle), middle) + QStringLiteral(" and ") + to +
               QLatin1Char('.');
    return from + QStringLiteral(" to ") + to + QLatin1Char('.');
}

std::optional<CabinetFacts::ThreeApps> CabinetFacts::threeApps(const DictationRecord* endingWith,
                                                               const QList<const DictationRecord*>& done)
{
    if (!endingWith)
        return std::nullopt;
    const QDateTime end = endingWith->createdAt;
    QStringList apps;
    QDateTime oldest;
    for (auto it = done.crbegin(); it != done.crend() && apps.size() < 3; ++it) {
        const DictationRecord* r = *it;
        if (r->createdAt > end || r->createdAt.secsTo(end) > 3600)
            continue;
        if (!r->appName || r->appName->isEmpty() || *r->appName == Brand::name())
            continue;
        if (apps.contains(*r->appName))
            continue;
        apps.prepend(*r->appName);
        oldest = r->createdAt;
    }
    if (apps.size() < 3)
        return std::nullopt;
    const double minutes = double(oldest.msecsTo(end)) / 60000.0;
    return ThreeApps{apps, std::max<qint64>(1, qint64(std::round(minutes)))};
}

QString CabinetFacts::when(const QDateTime& time, const QDateTime& now, const Calendar& calendar)
{
    if (time.secsTo(now) < 900)
        return QStringLiteral("just now");
    if (calendar.dayNumber(time) == calendar.dayNumber(now))
        return QStringLiteral("at ") + shortTime(time, calendar);
    return QStringLiteral("on ") + monthDay(time, calendar);
}

std::optional<QString> CabinetFacts::Receipt::meta() const
{
    QStringList parts;
    if (app && !app->isEmpty())
        parts.append(*app);
    if (at) {
        const Calendar calendar;
        parts.append(monthDay(*at, calendar) + QStringLiteral(", ") + shortTime(*at, calendar));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> CabinetFacts::Receipt::shortMeta() const
{
    QStringList parts;
    if (app && !app->isEmpty())
        parts.append(*app);
    if (at)
        parts.append(shortTime(*at, Calendar()));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

} // namespace tovik
