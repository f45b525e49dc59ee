#include "app/home/home_numbers.h"

#include "app/home/stage_texts.h"
#include "core/insights/insight_wording.h"
#include "core/insights/profile_schedule.h"
#include "core/insights/talker_profile.h"

#include <cmath>

namespace tovik {

namespace HomeNumbers {

QList<Row> stats(const HomeFacts& facts)
{
    if (facts.allTimeWords < 1)
        return {};
    QList<Row> rows{{grouped(facts.allTimeWords), facts.allTimeWords == 1 ? QStringLiteral("word") : QStringLiteral("words")}};
    if (facts.wpm)
        rows.append({QString::number(*facts.wpm), QStringLiteral("wpm")});
    if (facts.minutesSavedAll >= 1.0)
        rows.append({duration(facts.minutesSavedAll), QStringLiteral("saved")});
    if (facts.streak >= 1)
        rows.append({QString::number(facts.streak), QStringLiteral("day streak")});
    return rows;
}

QString duration(double minutes)
{
    const auto m = qint64(std::round(minutes));
    if (m < 60)
        return QString::number(m) + QStringLiteral(" min");
    return QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60);
}

} // namespace HomeNumbers

QString nextUpdateLine(qint64 words)
{
    const qint64 next = nextUpdateAt(words);
    const qint64 left = next - words;
    return QStringLiteral("Next update in ") + grouped(left) + (left == 1 ? QStringLiteral(" word") : QStringLiteral(" words")) +
           QStringLiteral(", at ") + grouped(next);
}

namespace {

// Shown when no trait of the voice is known.
QString kindDescription(InsightsProfile::Kind kind)
{
    switch (kind) {
    case InsightsProfile::Kind::sprinter:
        return QStringLiteral("You say it in a few words and move on.");
    case InsightsProfile::Kind::architect:
        return QStringLiteral("You lay out the whole thing, clearly, in one go.");
    case InsightsProfile::Kind::diplomat:
        return QStringLiteral("Short, kind messages that keep things smooth.");
    case InsightsProfile::Kind::storyteller:
        break;
    }
    return QStringLiteral("You talk your way to the point, and you bring people with you.");
}

} // namespace

ProfileCardState profileCardState(const HomeFacts& home, const InsightsSnapshot& snapshot, bool revealed,
                                  const QDateTime& now)
{
    constexpr qint64 words0 = ProfileSchedule::first;
    const qint64 words = home.allTimeWords;
    if (!home.profile || !snapshot.profile) {
        const auto [w, d] = snapshot.unlockProgress;
        if (w < words0) {
            const qint64 left = words0 - w;
            return {QStringLiteral("Tovik is learning how you talk. Your profile opens at ") + grouped(words0) +
                        QStringLiteral(" words."),
                    std::min(1.0, double(w) / double(words0)),
                    grouped(left) + (left == 1 ? QStringLiteral(" word") : QStringLiteral(" words")) + QStringLiteral(" to go.")};
        }
        const qint64 left = 3 - d;
        return {QStringLiteral("Words: done. Your profile needs 3 days of talking."), std::min(1.0, double(d) / 3.0),
                QString::number(std::max<qint64>(left, 1)) + QStringLiteral(" more ") +
                    (left < 2 ? QStringLiteral("day") : QStringLiteral("days")) + QStringLiteral(" to go.")};
    }
    const double progress = ProfileSchedule::progress(words);
    if (!revealed)
        return {QStringLiteral("Ready to open. ") + grouped(words) + QStringLiteral(" words in, Tovik knows how you talk."),
                progress, nextUpdateLine(words) + u'.'};

    const InsightsProfile::Kind kind = snapshot.profile->kind;
    const ProfileFacts& facts = *home.profile;
    QStringList traits;
    if (facts.pace)
        traits.append(ProfileFacts::paceTrait(*facts.pace).toLower() + QStringLiteral(" pace"));
    if (facts.melody)
        traits.append(ProfileFacts::melodyTrait(*facts.melody).toLower() + QStringLiteral(" melody"));
    if (facts.noteMIDI)
        traits.append(QStringLiteral("around ") + InsightsWords::noteName(*facts.noteMIDI));
    QString line = ProfileKinds::talkerName(kind) + QStringLiteral(". ");
    if (traits.isEmpty()) {
        line += kindDescription(kind);
    } else {
        QString joined = traits.join(QStringLiteral(", "));
        joined[0] = joined[0].toUpper();
        line += joined + u'.';
    }

    QString next = nextUpdateLine(words) + u'.';
    const qint64 edition = ProfileSchedule::edition(words);
    const qint64 threshold = ProfileSchedule::threshold(edition);
    if (edition >= 1 && threshold > words0 && home.update && home.update->threshold == threshold &&
        home.update->at.secsTo(now) < 7 * 24 * 3600) {
        next = QStringLiteral("Just updated at ") + grouped(threshold) + QStringLiteral(" words. Next at ") +
               grouped(ProfileSchedule::threshold(edition + 1)) + u'.';
    }
    return {line, progress, next};
}

} // namespace tovik
