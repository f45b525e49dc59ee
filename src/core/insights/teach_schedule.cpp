#include "core/insights/teach_schedule.h"

#include "core/insights/word_rules.h"

#include <QLocale>
#include <QSet>

namespace tovik::TeachSchedule {

using namespace Qt::StringLiterals;

Tally tally(const QList<std::pair<QDateTime, QString>>& entries, const QDateTime& now, const Calendar& calendar)
{
    Tally result;
    QSet<int> days;
    const int today = calendar.dayNumber(now);
    for (const auto& [date, text] : entries) {
        if (text.trimmed().isEmpty())
            continue;
        ++result.dictations;
        result.words += InsightsEngine::wordCount(text);
        const int day = calendar.dayNumber(date);
        days.insert(day);
        result.dictatedToday = result.dictatedToday || day == today;
    }
    result.days = days.size();
    return result;
}

bool commandModeDue(const Tally& t)
{
    return t.dictations >= dictations || t.words >= words;
}

bool checkInDue(const Tally& t)
{
    return t.days >= checkInDay && t.dictatedToday;
}

QString wordsLine(const Tally& t)
{
    const qint64 shown = t.words < 100 ? t.words : t.words < 1000 ? t.words / 50 * 50 : 1000;
    return u"You’ve written "_s + QLocale::system().toString(shown) + u" words with your voice."_s;
}

} // namespace tovik::TeachSchedule
