// "README.txt": what each file of the export folder holds.
#include "core/export/data_export.h"

#include "core/brand/brand.h"
#include "core/text/linux_reading.h"

#include <QLocale>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tovik::DataExport {

namespace {

constexpr int entryWidth = 20;

QString counted(qint64 count, const char* singular, const char* plural)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? singular : plural);
}

// Two spaces, the name padded to 20 characters, the description; further lines of the
// description are indented to line up with its first.
void entry(QStringList& lines, const char* name, const QString& first, const QStringList& more = {})
{
    lines.append(QStringLiteral("  ") + QString::fromLatin1(name).leftJustified(entryWidth) + first);
    for (const auto& line : more)
        lines.append(QString(2 + entryWidth, QLatin1Char(' ')) + line);
}

// The date in the user's locale, long date and short time ("March 1, 2025 at 2:05 PM").
QString longDate(const QDateTime& date)
{
    const QByteArray tag = QLocale().bcp47Name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag.constData(), status);
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kLong, icu::DateFormat::kShort,
                                                U_SUCCESS(status) ? locale : icu::Locale::getDefault()));
    if (!format)
        return QLocale().toString(date.toLocalTime(), QLocale::LongFormat);
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString readme(const Input& input, int audioCount, int failedCount, int testCount, bool hasLog)
{
    QStringList lines{
        QStringLiteral("Your Tovik data, exported ") + longDate(input.exportedAt) + QLatin1Char('.'),
        QString(),
        QStringLiteral("From this Mac:"),
    };
    entry(lines, "history.json",
          counted(input.records.size(), "dictation", "dictations")
              + QStringLiteral(": what you said, what Tovik typed, the app and window, the"),
          {QStringLiteral("microphone, timings, word timings and voice numbers")});
    entry(lines, "history.csv", QStringLiteral("the same dictations, one row each, for a spreadsheet"));
    entry(lines, "commands.json",
          counted(input.commands.size(), "Command Mode run", "Command Mode runs")
              + QStringLiteral(": what you asked for, the text you"),
          {QStringLiteral("selected (if any) and the text Tovik wrote")});
    entry(lines, "corrections.json",
          counted(input.corrections.size(), "word", "words")
              + QStringLiteral(" you fixed right after Tovik typed them (Notice your corrections):"),
          {QStringLiteral("what Tovik typed and what you changed it to. Only the words, never the text around them.")});
    entry(lines, "dictionary.json", QStringLiteral("your dictionary words"));
    entry(lines, "fix-rules.json",
          counted(input.fixRules.size(), "fix", "fixes")
              + QStringLiteral(" for words Tovik mishears: what it hears and what it writes"));
    entry(lines, "learned-words.json", QStringLiteral("dictionary words Tovik learned from your corrections"));
    entry(lines, "snippets.json", QStringLiteral("your snippets"));
    entry(lines, "settings.json",
          QStringLiteral("your settings, and what the app remembers for you (like suggestions you put off)"));
    entry(lines, "seals.json",
          counted(input.seals.size(), "seal", "seals")
              + QStringLiteral(" you've earned, and when. Seals are kept apart from history:"),
          {QStringLiteral("they stay on this Mac when history is deleted.")});
    if (audioCount >= 1)
        entry(lines, "audio/",
              counted(audioCount, "recording", "recordings") + QStringLiteral(" you kept (Keep a copy of my audio)"));
    if (failedCount >= 1)
        entry(lines, "failed-dictations/",
              counted(failedCount, "dictation", "dictations")
                  + QStringLiteral(" that didn't go through yet: the audio, and a .json with the"),
              {QStringLiteral("app and window title it was for. Tovik retries them and deletes them once they're"),
               QStringLiteral("recovered, or after a day.")});
    if (testCount >= 1)
        entry(lines, "test-recordings/",
              counted(testCount, "recording", "recordings")
                  + QStringLiteral(" you saved for Tovik's test set (Settings \u203A Developer), each with what you meant"));
    if (hasLog)
        entry(lines, "tovik.log",
              QStringLiteral("Tovik's log for troubleshooting: what it did and when, never the words you dictated"));
    lines.append(QString());
    if (input.server) {
        lines.append(QStringLiteral("From our server:"));
        entry(lines, "server.json", QStringLiteral("your account, your Macs (as"),
              {QStringLiteral("one-way codes), daily usage counts, invite codes you redeemed"),
               QStringLiteral("(with the invite's note), feedback you sent, and your sign-in records (when, and"),
               QStringLiteral("from which IP address and app). Never your voice. Your words only where you put"),
               QStringLiteral("them in feedback.")});
    } else {
        lines.append(QStringLiteral("From our server: not included (signed out, or our server couldn't be reached). "
                                    "Export again while signed in,"));
        lines.append(QStringLiteral("or write to ") + Brand::contactEmail()
                     + QStringLiteral(" and we'll send it. It holds your account, your Macs (as one-way"));
        lines.append(QStringLiteral("codes), daily usage counts, invite codes, sign-in records and feedback you sent: "
                                    "never your voice, and your"));
        lines.append(QStringLiteral("words only in feedback."));
    }
    lines.append(QString());
    lines.append(QStringLiteral("Not in this folder: your insights, which Tovik calculates from history.json whenever "
                                "you look; your sign-in,"));
    lines.append(QStringLiteral("kept in your Mac's Keychain; the request logs our hosting provider keeps for a few "
                                "days for security."));
    return LinuxReading::of(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace tovik::DataExport
