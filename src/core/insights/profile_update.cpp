#include "core/insights/profile_update.h"

#include "core/insights/profile_schedule.h"
#include "core/insights/word_rules.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tovik::InsightsEngine {

using namespace Qt::StringLiterals;

namespace {

QString upperFirst(QString text)
{
    if (!text.isEmpty())
        text.replace(0, 1, text.at(0).toUpper());
    return text;
}

QString lowerFirst(QString text)
{
    if (!text.isEmpty())
        text.replace(0, 1, text.at(0).toLower());
    return text;
}

struct Change {
    double score = 0;
    QString head;
    QString line;
};

} // namespace

std::pair<std::optional<QDateTime>, std::optional<ProfileUpdate>>
profileUpdate(const QList<DictationRecord>& records, const ProfileFacts& now, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    return profileUpdate(everyOf(history), now, calendar);
}

std::pair<std::optional<QDateTime>, std::optional<ProfileUpdate>>
profileUpdate(const Digests& records, const ProfileFacts& now, const Calendar& calendar)
{
    const Digests sorted = countedOldestFirst(records);

    // One record can carry the running words over several thresholds at once.
    QHash<qint64, qsizetype> reachedAt;
    qint64 total = 0;
    qint64 pending = ProfileSchedule::first;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        total += sorted[i]->words;
        while (total >= pending) {
            reachedAt.insert(pending, i);
            pending = ProfileSchedule::nextThreshold(pending);
        }
    }

    std::pair<std::optional<QDateTime>, std::optional<ProfileUpdate>> result;
    if (const auto ready = reachedAt.constFind(ProfileSchedule::first); ready != reachedAt.cend())
        result.first = sorted[*ready]->row->createdAt;

    const qint64 edition = ProfileSchedule::edition(total);
    const qint64 threshold = ProfileSchedule::threshold(edition);
    if (edition < 1 || threshold <= ProfileSchedule::first || !reachedAt.contains(threshold))
        return result;
    const qint64 previous = ProfileSchedule::threshold(ProfileSchedule::edition(threshold) - 1);
    const auto previousAt = reachedAt.constFind(previous);
    if (previousAt == reachedAt.cend())
        return result;
    const std::optional<ProfileFacts> before = profileFacts(*previousAt + 1 == sorted.size() ? sorted : sorted.first(*previousAt + 1), calendar);
    if (!before)
        return result;

    ProfileUpdate update;
    update.threshold = threshold;
    update.edition = edition;
    update.at = sorted[reachedAt.value(threshold)]->row->createdAt;
    update.before = *before;
    std::tie(update.title, update.say, update.changed) = updateHeadline(threshold, *before, now);
    result.second = std::move(update);
    return result;
}

std::tuple<QString, QString, bool> updateHeadline(qint64 threshold, const ProfileFacts& before,
                                                  const ProfileFacts& now)
{
    const QString wordsIn = QLocale::system().toString(threshold) + u" words in."_s;
    if (before.profile.kind != now.profile.kind)
        return {wordsIn + u" You changed."_s,
                u"You moved from "_s + ProfileKinds::talkerName(before.profile.kind) + u" to "_s
                    + ProfileKinds::talkerName(now.profile.kind) + u". See what moved."_s,
                true};

    QList<Change> changes;
    if (before.pace && now.pace && std::llabs(*now.pace - *before.pace) >= 6)
        changes.append({double(std::llabs(*now.pace - *before.pace)) / 6.0, {},
                        *before.pace < *now.pace ? u"your pace picked up"_s : u"your pace eased off"_s});
    const double beforeSeconds = before.profile.typicalSeconds;
    const double nowSeconds = now.profile.typicalSeconds;
    if (beforeSeconds > 0 && nowSeconds > 0) {
        const double r = std::abs(std::log(nowSeconds / beforeSeconds));
        if (r >= 0.2)
            changes.append({r / 0.2, {},
                            nowSeconds < beforeSeconds ? u"your dictations got shorter"_s : u"you say more in one go"_s});
    }
    const double softer = now.profile.softenersPer100 - before.profile.softenersPer100;
    if (std::abs(softer) >= 0.5)
        changes.append({2.0 * std::abs(softer), {}, softer < 0 ? u"you got more direct"_s : u"you soften more"_s});

    if (changes.isEmpty())
        return {wordsIn + u" Still you."_s,
                u"Still "_s + ProfileKinds::talkerName(now.profile.kind) + u", steadier than ever. See the proof."_s,
                false};
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.score > b.score; });
    QString phrase = changes[0].line;
    if (changes.size() >= 2)
        phrase += u" and "_s + changes[1].line;
    return {wordsIn + u" You changed."_s, upperFirst(phrase) + u". See what moved."_s, true};
}

std::pair<QString, QString> monthHeadline(const MonthFold& fold)
{
    const InsightsProfile::Kind kind = fold.thisMonth.profile.kind;
    const QString name = ProfileKinds::talkerName(kind);
    if (!fold.last)
        return {u"Your first full month."_s, name + u", measured over a whole month for the first time."_s};
    const ProfileFacts& last = *fold.last;
    const ProfileFacts& now = fold.thisMonth;
    if (last.profile.kind != kind)
        return {u"You became "_s + name + u"."_s, u"From "_s + ProfileKinds::talkerName(last.profile.kind) + u" to "_s
                                                      + name + u": "_s + lowerFirst(ProfileKinds::meaning(kind))};

    QList<Change> changes;
    if (last.pace && now.pace && *last.pace != *now.pace) {
        const double difference = double(std::llabs(*now.pace - *last.pace));
        const QString head = *now.pace > *last.pace ? u"You sped up."_s : u"You slowed down."_s;
        const QString from = ProfileFacts::paceTrait(*last.pace);
        const QString to = ProfileFacts::paceTrait(*now.pace);
        if (from == to)
            changes.append({difference / 8.0, head,
                            u"Talking pace went from "_s + QString::number(*last.pace) + u" to "_s
                                + QString::number(*now.pace) + u" wpm."_s});
        else
            changes.append({difference / 8.0 + 0.6, head, u"Talking pace crossed from "_s + from + u" into "_s + to + u"."_s});
    }
    if (last.profile.typicalSeconds > 0 && now.profile.typicalSeconds > 0) {
        const double r = std::log(now.profile.typicalSeconds / last.profile.typicalSeconds);
        changes.append({4.0 * std::abs(r), r > 0 ? u"You said more in one go."_s : u"You got shorter."_s,
                        u"A typical dictation went from "_s + QString::number(rounded(last.profile.typicalSeconds))
                            + u" to "_s + QString::number(rounded(now.profile.typicalSeconds)) + u" seconds."_s});
    }
    const double softer = now.profile.softenersPer100 - last.profile.softenersPer100;
    changes.append({std::abs(softer) / 0.8, softer < 0 ? u"You got more direct."_s : u"You got softer."_s,
                    QString::asprintf("Softeners went from %.1f to %.1f per 100 words.", last.profile.softenersPer100,
                                      now.profile.softenersPer100)});
    if (fold.previousWords && *fold.previousWords >= 1) {
        const qint64 words = fold.recap.period.words;
        const double c = double(words - *fold.previousWords) / double(*fold.previousWords);
        changes.append({std::abs(c) / 0.3, c > 0 ? u"You talked more."_s : u"A quieter month."_s,
                        QLocale::system().toString(words) + u" words, "_s + (c > 0 ? u"up"_s : u"down"_s) + u" "_s
                            + QString::number(rounded(std::abs(c) * 100.0)) + u"% on the month before."_s});
    }

    const Change* best = &changes.first();
    for (const Change& change : changes)
        if (change.score > best->score)
            best = &change;
    if (best->score >= 1.0)
        return {best->head, best->line + u" Still "_s + name + u"."_s};
    return {u"Steady as ever."_s, u"Still "_s + name + u", and about where you were last month."_s};
}

} // namespace tovik::InsightsEngine
