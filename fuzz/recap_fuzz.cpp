// A history as a damaged or edited database may hand it to the monthly recaps, and the
// poster texts of every recap: one dictation a line, "<minutes after 2026-01-01 UTC>|
// <seconds of audio>|<app>|<inserted text>" (a missing field is left empty).
#include "fuzz_support.h"

#include "app/posters/poster_text.h"
#include "core/insights/month_recap.h"
#include "core/insights/wrapped_room.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    static const Calendar utc{QStringLiteral("UTC")};
    static const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime now = start.addDays(400);

    QList<DictationRecord> records;
    for (const QByteArray& line : fuzz::messages(fuzz::bytes(data, size))) {
        const QByteArrayList fields = line.split('|');
        // Within about ten years either side, so the calendar stays in its range.
        const qint64 minutes = std::clamp<qint64>(fields.value(0).toLongLong(), -5'000'000, 5'000'000);
        DictationRecord record(start.addSecs(minutes * 60), fields.value(1).toDouble(), true);
        if (fields.size() > 2)
            record.appBundleID = QString::fromUtf8(fields[2]);
        if (fields.size() > 3)
            record.insertedText = QString::fromUtf8(fields.mid(3).join('|'));
        records.append(record);
        if (records.size() >= 24)
            break;
    }

    const QList<MonthRecap> recaps = InsightsEngine::recaps(records, std::nullopt, now, utc);
    for (const MonthRecap& recap : recaps) {
        fuzz::require(recap.period.words >= 0 && recap.period.dictations >= 0);
        const QList<WrappedRoom> rooms = WrappedRooms::rooms(recap, std::nullopt);
        const QString title = InsightsEngine::monthName(recap.month, now, utc);
        for (int index = 0; index < rooms.size(); ++index)
            fuzz::require(PosterText::fileName(title, index).startsWith(PosterText::folderName(title)));
        fuzz::require(!PosterText::grouped(recap.period.words).isEmpty());
        fuzz::require(!PosterText::duration(recap.period.audioSeconds).isEmpty());
        const double saved = PosterText::minutesSaved(recap.period.words, recap.period.audioSeconds);
        fuzz::require(saved >= 0 || std::isnan(saved));
        for (const bool shortForm : {true, false})
            fuzz::require(!PosterText::timeSaved(saved, shortForm).contains(u'-'));
        if (recap.change)
            (void)PosterText::percent(*recap.change);
        (void)PosterText::oneDecimal(recap.nextBookProgress);
        (void)PosterText::shortDay(recap.month);
        (void)PosterText::weekdayDay(recap.month);
        (void)PosterText::monthName(recap.month);
        (void)PosterText::spelled(recap.activeDays);
        (void)PosterText::plain(recap.longestRun);
    }
    return 0;
}
