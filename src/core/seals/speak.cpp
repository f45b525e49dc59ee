#include "core/seals/speak.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace tovik::Speak {

namespace {

constexpr std::array<const char*, 20> kOnes = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
    "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array<const char*, 10> kTens = {"", "", "twenty", "thirty", "forty",
                                               "fifty", "sixty", "seventy", "eighty", "ninety"};

} // namespace

QString number(qint64 n)
{
    if (n >= 0 && n < 20)
        return QString::fromLatin1(kOnes[size_t(n)]);
    if (n >= 20 && n < 100) {
        QString words = QString::fromLatin1(kTens[size_t(n / 10)]);
        if (n % 10 != 0)
            words += QLatin1Char(' ') + QString::fromLatin1(kOnes[size_t(n % 10)]);
        return words;
    }
    return QLocale().toString(n);
}

QString duration(double seconds)
{
    const qint64 s = qint64(std::round(seconds));
    const qint64 v = std::max<qint64>(s, 1);
    QString phrase;
    if (s < 60 || s == 90) {
        phrase = number(v) + (v == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
    } else {
        const qint64 r = v % 60;
        phrase = v >= 120 ? number(v / 60) + QStringLiteral(" minutes") : QStringLiteral("one minute");
        if (r != 0)
            phrase += QStringLiteral(" and ") + number(r) + (r == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
    }
    if (!phrase.isEmpty())
        phrase[0] = phrase[0].toUpper();
    return phrase;
}

} // namespace tovik::Speak
