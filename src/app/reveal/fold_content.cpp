#include "app/reveal/fold_content.h"

#include "app/main_window/main_model.h"
#include "app/share/time_saved.h"
#include "core/insights/insight_wording.h"
#include "core/insights/profile_schedule.h"

#include <QLocale>
#include <algorithm>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

QString systemGrouped(qint64 number)
{
    return QLocale::system().toString(number);
}

// The pace and melody rows compare words, not numbers: a pace that moved within its word
// has nothing to say.
std::optional<QString> wasOf(const QString& now, const std::optional<QString>& before)
{
    if (!before || *before == now)
        return std::nullopt;
    return u"from "_s + *before;
}

std::optional<QString> paceWord(const ProfileFacts& facts)
{
    return facts.pace ? std::optional(InsightsWords::paceTrait(int(std::clamp<qint64>(*facts.pace, -1'000'000, 1'000'000))))
                      : std::nullopt;
}

std::optional<QString> melodyWord(const ProfileFacts& facts)
{
    return facts.melody ? std::optional(InsightsWords::melodyTrait(*facts.melody)) : std::nullopt;
}

} // namespace

QString revealSentence(InsightsProfile::Kind kind)
{
    return ProfileKinds::meaning(kind);
}

QString revealDate(const QDateTime& date)
{
    return QLocale::system().toString(date.toLocalTime().date(), u"MMM d, yyyy"_s);
}

std::optional<FoldContent> FoldContent::make(const HomeStage::Fold& fold, const HomeFacts& home)
{
    if (!home.profile)
        return std::nullopt;
    switch (fold.kind) {
    case HomeStage::Fold::Kind::update:
        if (home.update && home.update->edition == fold.edition)
            return update(*home.update, *home.profile, home);
        return std::nullopt;
    case HomeStage::Fold::Kind::month:
        return std::nullopt;
    case HomeStage::Fold::Kind::profile:
        return profile(*home.profile, home);
    }
    return std::nullopt;
}

std::optional<FoldContent> FoldContent::make(const HomeStage::Fold& fold, const MainModel& model)
{
    return make(fold, model.home());
}

FoldContent FoldContent::profile(const ProfileFacts& p, const HomeFacts& home)
{
    const qint64 words = home.allTimeWords;
    FoldContent c;
    c.fold = HomeStage::Fold::profile();
    c.kind = p.profile.kind;
    c.note = p.noteMIDI;
    c.readyEyebrow = u"Ready for you"_s;
    c.readyTitle = u"Your talker profile is ready."_s;
    c.readySub = systemGrouped(words) + u" words in, Tovik knows how you talk. One minute, one reveal."_s;
    c.eyebrow = u"Your talker profile"_s;
    c.name = ProfileKinds::talkerName(p.profile.kind);
    c.say = revealSentence(p.profile.kind);
    c.spec = specRows(p, std::nullopt);
    c.to = QPointF(p.profile.x, p.profile.y);
    c.colHead = u"Read from your first "_s + systemGrouped(words) + u" words"_s;
    c.numbers = numbersOf(p, home, std::nullopt, std::nullopt);
    c.strokes = p.strokes;
    c.oldShare = 0;
    c.sealCap = u"Your voiceprint: one stroke for every dictation."_s;
    c.progress = ProfileSchedule::progress(words);
    c.since = home.profileReadyAt ? u"Ready since "_s + revealDate(*home.profileReadyAt) : u"Ready"_s;
    c.next = ProfileLine::next(words);
    c.more = u"See it in Insights"_s;
    return c;
}

FoldContent FoldContent::update(const ProfileUpdate& u, const ProfileFacts& now, const HomeFacts& home)
{
    const qint64 words = home.allTimeWords;
    const qint64 prev = ProfileSchedule::threshold(ProfileSchedule::edition(u.threshold) - 1);
    FoldContent c;
    c.fold = HomeStage::Fold::update(u.edition);
    c.kind = now.profile.kind;
    c.note = now.noteMIDI;
    c.readyEyebrow = u"Your profile, updated"_s;
    c.readyTitle = u.title;
    c.readySub = u.say;
    c.eyebrow = u"Your profile, updated at "_s + systemGrouped(u.threshold) + u" words"_s;
    c.name = ProfileKinds::talkerName(now.profile.kind);
    c.say = QString(u.say).remove(u" See what moved."_s);
    if (c.say.isEmpty())
        c.say = revealSentence(now.profile.kind);
    c.spec = specRows(now, u.before);
    c.to = QPointF(now.profile.x, now.profile.y);
    c.from = QPointF(u.before.profile.x, u.before.profile.y);
    c.fromLabel = u"At "_s + systemGrouped(prev);
    c.colHead = u"Now, and what changed since "_s + systemGrouped(prev);
    c.numbers = numbersOf(now, home, u.before, prev);
    c.strokes = now.strokes;
    // The share of old strokes comes from the two editions' record counts: the strokes are
    // thinned to at most 900 a print, so their counts stop telling the editions apart.
    const double before = double(std::max<qint64>(u.before.dictations, 0));
    const double after = double(std::max<qint64>(now.dictations, 1));
    c.oldShare = std::clamp(before / after, 0.0, 1.0);
    c.sealCap = u"Your voiceprint. The outer rings are new since "_s + systemGrouped(prev) + u"."_s;
    c.progress = ProfileSchedule::progress(words);
    c.since = u"Updated "_s + revealDate(u.at);
    c.next = ProfileLine::next(words);
    c.more = u"Walk The "_s + systemGrouped(u.threshold);
    c.threshold = u.threshold;
    return c;
}

QList<FoldContent::Spec> FoldContent::specRows(const ProfileFacts& now, const std::optional<ProfileFacts>& before)
{
    QList<Spec> rows;
    Spec type{u"Type"_s, ProfileKinds::talkerName(now.profile.kind), std::nullopt};
    if (before && before->profile.kind != now.profile.kind)
        type.was = u"from "_s + ProfileKinds::talkerName(before->profile.kind);
    rows.append(type);
    if (const std::optional<QString> pace = paceWord(now))
        rows.append({u"Pace"_s, *pace, before ? wasOf(*pace, paceWord(*before)) : std::nullopt});
    if (const std::optional<QString> melody = melodyWord(now))
        rows.append({u"Melody"_s, *melody, before ? wasOf(*melody, melodyWord(*before)) : std::nullopt});
    if (now.noteMIDI)
        rows.append({u"Note"_s, InsightsWords::noteName(*now.noteMIDI), std::nullopt});
    return rows;
}

ProfileCardNumbers FoldContent::numbersOf(const ProfileFacts& now, const HomeFacts& home,
                                          const std::optional<ProfileFacts>& before, std::optional<qint64> since)
{
    const std::optional<qint64> wpm = home.wpm ? std::optional<qint64>(*home.wpm) : std::nullopt;
    return ProfileCardNumbers::make(now, wpm, home.minutesSavedAll, home.allTimeWords, home.streak, before, since,
                                    [](double minutes) { return TimeSavedCard::amount(minutes, true); });
}

namespace ProfileLine {

QString next(qint64 words)
{
    const qint64 target = ProfileSchedule::threshold(ProfileSchedule::edition(words) + 1);
    const qint64 left = target - std::max<qint64>(words, 0);
    return u"Next update in "_s + systemGrouped(left) + (left == 1 ? u" word"_s : u" words"_s) + u", at "_s + systemGrouped(target);
}

} // namespace ProfileLine

} // namespace tovik
