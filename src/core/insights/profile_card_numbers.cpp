#include "core/insights/profile_card_numbers.h"

#include <QLocale>
#include <cstdlib>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

QString grouped(qint64 number)
{
    return QLocale::system().toString(number);
}

QString oneDecimal(double value)
{
    return QString::asprintf("%.1f", value);
}

std::optional<QString> decimalChange(const QString& shown, std::optional<double> previous)
{
    if (!previous)
        return std::nullopt;
    const QString before = oneDecimal(*previous);
    if (before == shown)
        return std::nullopt;
    return u"from "_s + before;
}

} // namespace

ProfileCardNumbers ProfileCardNumbers::make(const ProfileFacts& now, std::optional<qint64> wpm, double minutesSaved,
                                            qint64 words, qint64 streak, const std::optional<ProfileFacts>& before,
                                            std::optional<qint64> since, const std::function<QString(double)>& saved)
{
    ProfileCardNumbers numbers;
    numbers.wpm = wpm;
    if (wpm) {
        QString multiple = oneDecimal(double(*wpm) / 52.0);
        if (multiple.endsWith(u".0"_s))
            multiple.chop(2);
        numbers.typist = multiple + u"× the average typist"_s;
        if (before && before->wpm && since) {
            const qint64 d = *wpm - *before->wpm;
            if (d >= 1)
                numbers.wpmChange = u"Up "_s + QString::number(d) + u" since "_s + grouped(*since);
            else if (d == 0)
                numbers.wpmChange = u"Same as at "_s + grouped(*since);
            else
                numbers.wpmChange = u"Down "_s + QString::number(std::llabs(d)) + u" since "_s + grouped(*since);
        }
    }

    Tile wordsTile{u"words"_s, grouped(words), words, std::nullopt, std::nullopt};
    if (before && words - before->words >= 1)
        wordsTile.change = u"+"_s + grouped(words - before->words);
    numbers.tiles.append(wordsTile);

    Tile savedTile{u"saved"_s, saved(minutesSaved), std::nullopt, std::nullopt, std::nullopt};
    if (before && minutesSaved - before->minutesSaved >= 1.0)
        savedTile.change = u"+"_s + saved(minutesSaved - before->minutesSaved);
    numbers.tiles.append(savedTile);

    Tile dictationsTile{u"dictations"_s, grouped(now.dictations), now.dictations, std::nullopt, std::nullopt};
    if (before && now.dictations - before->dictations >= 1)
        dictationsTile.change = u"+"_s + grouped(now.dictations - before->dictations);
    numbers.tiles.append(dictationsTile);

    numbers.tiles.append({u"streak"_s, streak == 1 ? u"1 day"_s : QString::number(streak) + u" days"_s, std::nullopt,
                          std::nullopt, std::nullopt});

    if (now.pausesPerMinute) {
        const QString shown = oneDecimal(*now.pausesPerMinute);
        numbers.tiles.append({u"pauses a minute"_s, shown, std::nullopt, std::nullopt,
                              decimalChange(shown, before ? before->pausesPerMinute : std::nullopt)});
    }
    if (now.melody) {
        const QString shown = oneDecimal(*now.melody);
        numbers.tiles.append({u"pitch range"_s, shown, std::nullopt, u"semitones"_s,
                              decimalChange(shown, before ? before->melody : std::nullopt)});
    }
    return numbers;
}

} // namespace tovik
