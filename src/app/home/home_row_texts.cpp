#include "app/home/home_row_texts.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace tovik::HomeRowTexts {

namespace {

QString trimmedSpacesAndTabs(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(line[start]))
        ++start;
    while (end > start && blank(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

} // namespace

QString landed(const DictationRecord& record)
{
    for (const std::optional<QString>* text : {&record.insertedText, &record.cleanedText, &record.rawText}) {
        if (!*text)
            continue;
        const QString trimmed = (*text)->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

QString preview(const QString& text)
{
    QStringList lines;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = trimmedSpacesAndTabs(raw);
        if (!line.isEmpty())
            lines.append(line);
    }
    if (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("Subject: ")))
        lines.first().remove(0, 9);
    static const QString closers = QStringLiteral(".!?:,;");
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].isEmpty() && !closers.contains(lines[i].back()))
            lines[i] += u'.';
    return lines.join(u' ');
}

QString when(const QDateTime& createdAt, bool sameDayAsLabel)
{
    const QDateTime local = createdAt.toLocalTime();
    if (sameDayAsLabel) {
        // The locale's short time, never with seconds (some locales' short form has them).
        QString format = QLocale().timeFormat(QLocale::ShortFormat);
        format.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
        return QLocale().toString(local.time(), format);
    }
    return QLocale().dayName(local.date().dayOfWeek(), QLocale::ShortFormat);
}

QString audioFileName(const QDateTime& createdAt, const QString& sourcePath)
{
    const QDateTime local = createdAt.toLocalTime();
    const QLocale locale;
    // The locale's order of year, month and day with two-digit month and day, then the
    // hour in its cycle and the minute, without an AM/PM marker.
    QString date = locale.dateFormat(QLocale::ShortFormat);
    date.replace(QStringLiteral("yyyy"), QStringLiteral("y")).replace(QStringLiteral("yy"), QStringLiteral("y"));
    date.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("MM"));
    date.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("dd"));
    date.replace(QStringLiteral("y"), QStringLiteral("yyyy"));
    const bool twelveHour = locale.timeFormat(QLocale::ShortFormat).contains(u'a', Qt::CaseInsensitive);
    int hour = local.time().hour();
    if (twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    QString stamp = locale.toString(local.date(), date) + u' ' +
                    QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(local.time().minute(), 2, 10, QChar(u'0'));
    stamp.replace(u'/', u'-').replace(u':', u'.');
    const QString suffix = QFileInfo(sourcePath).suffix();
    return QStringLiteral("Tovik ") + stamp + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString dayLabel(const std::optional<QDateTime>& newest, const QDateTime& now)
{
    if (!newest)
        return QStringLiteral("Your dictations");
    const QDate day = newest->toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return QLocale().dayName(day.dayOfWeek(), QLocale::LongFormat);
}

bool hasOriginal(const DictationRecord& record)
{
    return record.rawText && !record.rawText->trimmed().isEmpty();
}

} // namespace tovik::HomeRowTexts
