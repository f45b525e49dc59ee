#include "app/home/stage_texts.h"

#include "core/insights/profile_schedule.h"
#include "core/settings/setting_enums.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"

#include <QLocale>
#include <cmath>

namespace tovik {

namespace {

constexpr qint64 kProfileWords = 2000;
constexpr qint64 kProfileDays = 3;
const QString kThen = QStringLiteral(" Then Tovik shows you how you talk.");

QString plain(qint64 value)
{
    return QString::number(value);
}

QString dayWord(qint64 days)
{
    return days < 2 ? QStringLiteral("day") : QStringLiteral("days");
}

// Days to go at the user's pace: the words left over the words of a usual active day.
qint64 daysAtPace(qint64 left, const HomeFacts& facts)
{
    const qint64 perDay = std::max<qint64>(facts.allTimeWords / std::max<qint64>(facts.activeDays, 1), 1);
    return (left + perDay - 1) / perDay;
}

} // namespace

QString triggerLabel()
{
    return LinuxReading::of(displayName(TovikSettings::triggerKey()));
}

QString grouped(qint64 value)
{
    return QLocale().toString(value);
}

QString homeGreeting(const QString& firstName, const QDateTime& now, const Calendar& calendar)
{
    const int hour = calendar.fields(now).hour;
    const QString text = hour < 12   ? QStringLiteral("Good morning")
                         : hour < 18 ? QStringLiteral("Good afternoon")
                                     : QStringLiteral("Good evening");
    return firstName.isEmpty() ? text : text + QStringLiteral(", ") + firstName;
}

namespace StageTexts {

QString key(const HomeStage::Pick& pick)
{
    using Kind = HomeStage::Pick::Kind;
    switch (pick.kind) {
    case Kind::ready:
        return QStringLiteral("ready-") + pick.fold.key();
    case Kind::open:
        return QStringLiteral("open-") + pick.fold.key();
    case Kind::tip:
        return QStringLiteral("tip-") + HomeStage::rawValue(pick.tip);
    case Kind::trick:
        return QStringLiteral("trick-") + plain(pick.number);
    case Kind::milestone:
        return QStringLiteral("milestone-") + plain(pick.number);
    case Kind::progress:
        return QStringLiteral("progress");
    case Kind::news:
        return QStringLiteral("news");
    case Kind::numbers:
        break;
    }
    return QStringLiteral("numbers");
}

QString dotName(const HomeStage::Pick& pick)
{
    using Kind = HomeStage::Pick::Kind;
    switch (pick.kind) {
    case Kind::ready:
    case Kind::open:
    case Kind::progress:
        return QStringLiteral("Your talker profile");
    case Kind::tip:
        return QStringLiteral("Tip");
    case Kind::trick:
        return QStringLiteral("Command Mode trick");
    case Kind::milestone:
        return QStringLiteral("Milestone");
    case Kind::news:
        return QStringLiteral("New in Tovik");
    case Kind::numbers:
        break;
    }
    return QStringLiteral("Your numbers");
}

} // namespace StageTexts

QString StageProgress::title() const
{
    const qint64 left = kProfileWords - unlock.words;
    if (left < 1)
        return QStringLiteral("Your profile is *almost* ready.");
    return grouped(left) + (left == 1 ? QStringLiteral(" word") : QStringLiteral(" words")) +
           QStringLiteral(" to your *profile*.");
}

QString StageProgress::line(const QDateTime& now, const Calendar& calendar, const QString& trigger) const
{
    const qint64 left = kProfileWords - unlock.words;
    if (left < 1) {
        const qint64 days = std::max<qint64>(1, kProfileDays - unlock.days);
        return QStringLiteral("It needs %1 days of talking, %2 more to go.").arg(plain(kProfileDays), plain(days));
    }
    QString sentence;
    if (facts.best && facts.best->words >= left) {
        const int weekday = calendar.fields(calendar.addDays(now, 1)).weekday; // 1 is Sunday
        const QString name = QLocale().dayName(weekday == 1 ? 7 : weekday - 1, QLocale::LongFormat);
        sentence = QStringLiteral("A busy ") + name + QStringLiteral(" would do it.");
    } else if (facts.activeDays < 1) {
        sentence = QStringLiteral("Hold ") + trigger + QStringLiteral(" in any app and talk.");
    } else {
        const qint64 days = daysAtPace(left, facts);
        sentence = QStringLiteral("About ") + plain(std::max<qint64>(days, 1)) + QStringLiteral(" more ") + dayWord(days) +
                   QStringLiteral(" at your pace.");
    }
    return sentence + kThen;
}

qint64 nextUpdateAt(qint64 words)
{
    return ProfileSchedule::threshold(ProfileSchedule::edition(std::max<qint64>(words, 0)) + 1);
}

QString StageTip::title(const QString& trigger) const
{
    using HomeStage::Tip;
    switch (tip) {
    case Tip::handsFree:
        return QStringLiteral("Press ") + trigger + QStringLiteral(" *twice* to go hands free.");
    case Tip::dictionary:
        return QStringLiteral("Fix a word Tovik *mishears*.");
    case Tip::commandMode:
        return QStringLiteral("Rewrite *anything* by voice.");
    case Tip::snippets:
        return QStringLiteral("Say a cue, get the *whole* text.");
    case Tip::invite:
        return QStringLiteral("Bring a *friend* along.");
    case Tip::nextUpdate:
        break;
    }
    const qint64 words = std::max<qint64>(facts.allTimeWords, 0);
    const qint64 left = nextUpdateAt(words) - words;
    return grouped(left) + (left == 1 ? QStringLiteral(" word") : QStringLiteral(" words")) +
           QStringLiteral(" to your *next* update.");
}

QString StageTip::line(const QString& trigger) const
{
    using HomeStage::Tip;
    switch (tip) {
    case Tip::handsFree:
        return QStringLiteral("Talk as long as you like. Press ") + trigger +
               QStringLiteral(" once more when you\u2019re done.");
    case Tip::dictionary:
        return QStringLiteral("Tell Tovik what it hears and how to write it. Names and brands come out your way, in every app.");
    case Tip::commandMode:
        return QStringLiteral("Select text in any app, hold ") + trigger + QStringLiteral(" and control, and say what to change.");
    case Tip::snippets:
        return QStringLiteral("Save an address, a link or a standup update once. Say its cue and Tovik types it all.");
    case Tip::invite:
        return QStringLiteral("Send your invite link to someone who writes a lot. One message is all it takes.");
    case Tip::nextUpdate:
        break;
    }
    const qint64 words = std::max<qint64>(facts.allTimeWords, 0);
    const qint64 next = nextUpdateAt(words);
    QString text = QStringLiteral("At ") + grouped(next) + QStringLiteral(" words Tovik redraws your profile.");
    if (facts.activeDays >= 1) {
        const qint64 days = daysAtPace(next - words, facts);
        text += QStringLiteral(" About ") + plain(std::max<qint64>(days, 1)) + u' ' + dayWord(days) +
                QStringLiteral(" at your pace.");
    }
    return text;
}

QString StageTip::primaryLabel() const
{
    using HomeStage::Tip;
    switch (tip) {
    case Tip::handsFree:
    case Tip::commandMode:
        return QStringLiteral("How it works");
    case Tip::dictionary:
        return QStringLiteral("Fix a word");
    case Tip::snippets:
        return QStringLiteral("Add a snippet");
    case Tip::invite:
        return QStringLiteral("Invite a friend");
    case Tip::nextUpdate:
        break;
    }
    return QStringLiteral("See your profile");
}

QString StageMilestone::headline() const
{
    return grouped(words) + QStringLiteral(" words, *spoken*.");
}

double StageMilestone::share() const
{
    if (facts.allTimeWords < 1)
        return 0;
    return facts.minutesSavedAll * double(words) / double(facts.allTimeWords);
}

QString StageMilestone::savedWords() const
{
    static const QStringList names{QString(), QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                   QStringLiteral("four"), QStringLiteral("five"), QStringLiteral("six"),
                                   QStringLiteral("seven"), QStringLiteral("eight"), QStringLiteral("nine"),
                                   QStringLiteral("ten")};
    const double minutes = share();
    if (minutes >= 90) {
        const auto hours = qint64(std::round(minutes / 60));
        return (hours > 10 ? grouped(hours) : names.value(int(hours))) + QStringLiteral(" hours");
    }
    // The word follows the number shown: one minute, never "1 minutes".
    const auto shown = std::max<qint64>(1, qint64(std::round(minutes)));
    return plain(shown) + (shown == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
}

QString StageMilestone::line() const
{
    QString text = facts.minutesSavedAll > 0
                       ? QStringLiteral("About ") + savedWords() + QStringLiteral(" you didn\u2019t spend typing.")
                       : QStringLiteral("Every one of them said, not typed.");
    if (revealed)
        text += QStringLiteral(" Your profile updates again at ") + grouped(nextUpdateAt(facts.allTimeWords)) + u'.';
    return text;
}

QString StageMilestone::duration(double minutes)
{
    if (minutes < 60)
        return plain(std::max<qint64>(1, qint64(std::round(minutes)))) + QStringLiteral(" min");
    const double hours = minutes / 60;
    if (hours < 10) {
        const double tenths = std::round(hours * 10) / 10;
        const bool whole = std::fmod(tenths, 1.0) == 0;
        return QLocale().toString(tenths, 'f', whole ? 0 : 1) + QStringLiteral(" h");
    }
    return plain(qint64(std::round(hours))) + QStringLiteral(" h");
}

} // namespace tovik
