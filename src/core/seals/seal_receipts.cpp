// The receipt and the note fact of each earned seal: which dictation earned it, in one line.
#include "core/seals/cabinet_facts.h"

#include <QLocale>

#include "core/insights/calendar.h"
#include "core/seals/speak.h"

namespace tovik {

namespace {

int streakLength(const QString& id)
{
    static const QHash<QString, int> lengths = {
        {QStringLiteral("streak-3"), 3}, {QStringLiteral("streak-7"), 7}, {QStringLiteral("streak-30"), 30}};
    return lengths.value(id, 0);
}

QString minutesText(qint64 minutes)
{
    return QString::number(minutes) + (minutes == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
}

QString proofLabel() { return QStringLiteral("The proof"); }

bool hasApp(const DictationRecord& r) { return r.appName && !r.appName->isEmpty(); }

CabinetFacts::Receipt withRecord(QString text, bool quoted, const DictationRecord& r)
{
    return {proofLabel(), std::move(text), quoted, r.appName, r.createdAt};
}

struct Streak {
    QDateTime first;
    QDateTime last;
    int n = 0;
};

std::optional<Streak> streakDays(const Badge& seal, const QDateTime& at, const Calendar& calendar)
{
    const int n = streakLength(seal.id);
    if (n == 0)
        return std::nullopt;
    const QDateTime last = calendar.startOfDay(at);
    const QDateTime first = calendar.addDays(last, -(n - 1));
    if (!last.isValid() || !first.isValid())
        return std::nullopt;
    return Streak{first, last, n};
}

} // namespace

std::optional<CabinetFacts::Receipt> CabinetFacts::receipt(const Badge& seal, const DictationRecord* record,
                                                           const QDateTime& at,
                                                           const QList<const DictationRecord*>& done,
                                                           const Calendar& calendar)
{
    const QString& id = seal.id;
    if (const std::optional<Streak> streak = streakDays(seal, at, calendar)) {
        const qint64 w = wordsIn(done, streak->first, streak->last, calendar);
        QString text = days(streak->first, streak->last, streak->n, calendar);
        if (w >= 1)
            text += QLatin1Char(' ') + QLocale().toString(w) + QStringLiteral(" words.");
        return Receipt{proofLabel(), text, false, std::nullopt, std::nullopt};
    }
    if (id == QStringLiteral("everywhere")) {
        const std::optional<ThreeApps> three = threeApps(record, done);
        if (!three)
            return std::nullopt;
        return Receipt{proofLabel(),
                       three->apps[0] + QStringLiteral(", then ") + three->apps[1] + QStringLiteral(", then ") +
                           three->apps[2] + QStringLiteral(", inside ") + minutesText(three->minutes) + QLatin1Char('.'),
                       false, std::nullopt, std::nullopt};
    }
    if (!record)
        return std::nullopt;
    const DictationRecord& r = *record;
    if (id == QStringLiteral("thousand")) {
        qint64 before = 0;
        for (const DictationRecord* d : done)
            if (d->createdAt < r.createdAt)
                before += tokens(d->insertedText).size();
        const QStringList said = tokens(r.insertedText);
        if (said.isEmpty() || before > 999)
            return std::nullopt;
        const int i = int(std::clamp<qint64>(1000 - before - 1, 0, said.size() - 1));
        const std::optional<QString> s = sentence(i, r.insertedText.value_or(QString()));
        const QString text = s ? QStringLiteral("Word 1,000 landed in “") + *s + QStringLiteral("”")
                               : QStringLiteral("Word 1,000 was “") + said[i] + QStringLiteral("”.");
        return withRecord(text, false, r);
    }
    const QString spoken = Speak::duration(r.audioDuration);
    if (id == QStringLiteral("no-hands"))
        return withRecord(spoken + QStringLiteral(", hands free."), false, r);
    if (id == QStringLiteral("monologue"))
        return withRecord(spoken + QLatin1Char('.'), false, r);
    if (id == QStringLiteral("clean-take"))
        return withRecord(spoken + QStringLiteral(", no um, no uh."), false, r);
    if (id == QStringLiteral("hundredth")) {
        const QString text = hasApp(r) ? QStringLiteral("Number 100 went to ") + *r.appName + QLatin1Char('.')
                                       : QStringLiteral("Number 100 landed at ") + shortTime(r.createdAt, calendar) +
                                             QLatin1Char('.');
        return Receipt{proofLabel(), text, false, hasApp(r) ? r.appName : std::nullopt, r.createdAt};
    }
    const QString inserted = r.insertedText.value_or(QString());
    if (id == QStringLiteral("night-owl") || id == QStringLiteral("early-bird")) {
        const QString e = excerpt(inserted);
        if (!e.isEmpty())
            return withRecord(e, true, r);
        const QString time = shortTime(r.createdAt, calendar);
        const QString text = hasApp(r) ? time + QStringLiteral(", in ") + *r.appName + QLatin1Char('.') : time + QLatin1Char('.');
        return Receipt{proofLabel(), text, false, std::nullopt, std::nullopt};
    }
    std::optional<QString> chosen;
    if (seal.secret())
        chosen = sentence(seal, inserted);
    else if (id == QStringLiteral("both-tongues"))
        chosen = spanishSentence(inserted);
    const QString text = chosen.value_or(excerpt(inserted));
    if (text.isEmpty())
        return std::nullopt;
    return withRecord(text, true, r);
}

std::optional<CabinetFacts::NoteFact> CabinetFacts::noteFact(const Badge& seal, const DictationRecord* record,
                                                             const QDateTime& at,
                                                             const QList<const DictationRecord*>& done,
                                                             const QDateTime& now, const Calendar& calendar)
{
    const QString& id = seal.id;
    if (const std::optional<Streak> streak = streakDays(seal, at, calendar)) {
        const qint64 w = wordsIn(done, streak->first, streak->last, calendar);
        if (w < 1)
            return std::nullopt;
        const int d = calendar.daysBetween(streak->first, calendar.startOfDay(now));
        const QString rest = d <= 6 ? QStringLiteral(" since ") +
                                          QLocale().dayName(calendar.fields(streak->first).weekday == 1
                                                                ? 7
                                                                : calendar.fields(streak->first).weekday - 1) +
                                          QLatin1Char('.')
                                    : QStringLiteral(" in ") + Speak::number(streak->n) + QStringLiteral(" days.");
        return NoteFact{QLocale().toString(w) + QStringLiteral(" words"), rest};
    }
    if (!record)
        return std::nullopt;
    const DictationRecord& r = *record;
    const QString whenText = when(r.createdAt, now, calendar);
    if (id == QStringLiteral("everywhere")) {
        const std::optional<ThreeApps> three = threeApps(record, done);
        if (!three)
            return std::nullopt;
        return NoteFact{three->apps.join(QStringLiteral(", ")),
                        QStringLiteral(" inside ") + minutesText(three->minutes) + QLatin1Char('.')};
    }
    if (id == QStringLiteral("hundredth"))
        return NoteFact{QStringLiteral("Number 100"), hasApp(r) ? QStringLiteral(" went to ") + *r.appName + QLatin1Char('.')
                                                                : QStringLiteral(", ") + whenText + QLatin1Char('.')};
    const QString inApp = hasApp(r) ? QStringLiteral(", in ") + *r.appName + QLatin1Char('.') : QStringLiteral(".");
    if (id == QStringLiteral("monologue") || id == QStringLiteral("clean-take") || id == QStringLiteral("no-hands"))
        return NoteFact{Speak::duration(r.audioDuration), inApp};
    if (id == QStringLiteral("night-owl") || id == QStringLiteral("early-bird"))
        return NoteFact{shortTime(r.createdAt, calendar), inApp};
    if (seal.secret()) {
        const std::optional<QString> s = sentence(seal, r.insertedText.value_or(QString()));
        if (s && s->size() <= 60) {
            const QString inPart = hasApp(r) ? QStringLiteral(" In ") + *r.appName + QStringLiteral(", ") + whenText +
                                                   QLatin1Char('.')
                                             : QString();
            return NoteFact{QStringLiteral("“") + *s + QStringLiteral("”"), inPart};
        }
    }
    if (!hasApp(r))
        return std::nullopt;
    return NoteFact{QStringLiteral("In ") + *r.appName, QStringLiteral(", ") + whenText + QLatin1Char('.')};
}

} // namespace tovik
