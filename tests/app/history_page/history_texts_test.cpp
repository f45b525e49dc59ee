#include "app/history_page/history_listing.h"
#include "app/history_page/history_texts.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);

HistoryVisible visibleOf(int dictations, int commands)
{
    auto all = std::make_shared<QList<HistoryItem>>();
    for (int i = 0; i < dictations; ++i)
        all->append(DictationRecord(QDateTime::currentDateTime(), 1, true));
    for (int i = 0; i < commands; ++i)
        all->append(CommandRecord(QDateTime::currentDateTime()));
    HistoryVisible v{all, {}};
    for (qsizetype i = 0; i < all->size(); ++i)
        v.at.push_back(i);
    return v;
}

// A list entry keeps what its row shows of the record it was made from.
TEST(HistoryTexts, AnEntryHoldsWhatItsRowShows)
{
    const auto dictation = [](std::optional<QString> inserted, std::optional<QString> cleaned, std::optional<QString> raw) {
        DictationRecord d(QDateTime::currentDateTime(), 1, true);
        d.id = 7;
        d.insertedText = std::move(inserted);
        d.cleanedText = std::move(cleaned);
        d.rawText = std::move(raw);
        return d;
    };
    // clang-format off
    const struct { DictationRecord record; const char* text; } cases[] = {
        {dictation(QStringLiteral("  Sent.\n"), QStringLiteral("cleaned"), QStringLiteral("raw")), "Sent."},
        {dictation(QStringLiteral(" "), QStringLiteral("Cleaned "), QStringLiteral("raw")),         "Cleaned"},
        {dictation(std::nullopt, std::nullopt, QStringLiteral("raw")),                               "raw"},
        {dictation(std::nullopt, std::nullopt, std::nullopt),                                        ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        const HistoryItem item(c.record);
        EXPECT_EQ(item.text, QString::fromUtf8(c.text));
        EXPECT_EQ(item.id, HistoryItemID::dictation(7));
        EXPECT_FALSE(item.isCommand());
    }

    DictationRecord web = dictation(QStringLiteral("hi"), std::nullopt, std::nullopt);
    web.appBundleID = QStringLiteral("com.google.Chrome");
    web.appName = QStringLiteral("Google Chrome");
    web.windowTitle = QStringLiteral("Inbox - Gmail");
    EXPECT_EQ(placeName(web), QStringLiteral("Gmail"));
    web.windowTitle = QStringLiteral("News");
    EXPECT_EQ(placeName(web), QStringLiteral("Google Chrome"));

    CommandRecord command(QDateTime::currentDateTime());
    command.id = 7;
    command.instruction = QStringLiteral("make it formal");
    command.appName = QStringLiteral("Mail");
    const HistoryItem run(command);
    EXPECT_TRUE(run.isCommand());
    EXPECT_EQ(run.id, HistoryItemID::command(7));
    EXPECT_EQ(run.text, QStringLiteral("make it formal"));
    EXPECT_EQ(placeName(run), QStringLiteral("Mail"));
}

TEST(HistoryTexts, TheCountLineCountsDictationsAndCommands)
{
    // clang-format off
    const struct { int d; int c; bool commands; const char* text; } cases[] = {
        {0,    2, true,  "0 dictations · 2 commands"},
        {0,    2, false, "0 dictations"},
        {1,    1, true,  "1 dictation · 1 command"},
        {1234, 0, true,  "1,234 dictations"},
        {0,    0, true,  "0 dictations"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(HistoryTexts::count(visibleOf(c.d, c.c), c.commands, kUS), QString::fromUtf8(c.text)) << c.text;
}

TEST(HistoryTexts, TheEmptyTextSaysWhyTheListIsEmpty)
{
    EXPECT_EQ(HistoryTexts::empty(QStringLiteral("invoice"), true, QStringLiteral("Right Alt")),
              QStringLiteral("Nothing you said matches \u201Cinvoice\u201D."));
    EXPECT_EQ(HistoryTexts::empty({}, true, QStringLiteral("Right Alt")), QStringLiteral("Nothing here for these filters. Try All time."));
    EXPECT_EQ(HistoryTexts::empty({}, false, QStringLiteral("Right Alt")),
              QStringLiteral("Nothing yet. Hold Right Alt in any app and talk. Everything you say shows up here."));
}

TEST(HistoryTexts, LengthsClocksAndWords)
{
    // clang-format off
    const struct { double s; const char* length; const char* clock; } cases[] = {
        {0.0,    "1 second",            "0:00"},
        {0.3,    "1 second",            "0:00"},
        {1.4,    "1 second",            "0:01"},
        {1.5,    "2 seconds",           "0:01"},
        {9.99,   "10 seconds",          "0:09"},
        {12.5,   "13 seconds",          "0:12"},
        {59.5,   "1 minute",            "0:59"},
        {61.0,   "1 minute 1 second",   "1:01"},
        {75.2,   "1 minute 15 seconds", "1:15"},
        {125,    "2 minutes 5 seconds", "2:05"},
        {3600.0, "60 minutes",          "60:00"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryTexts::length(c.s), QString::fromUtf8(c.length)) << c.s;
        EXPECT_EQ(HistoryTexts::clock(c.s), QString::fromUtf8(c.clock)) << c.s;
    }
    EXPECT_EQ(HistoryTexts::words(QStringLiteral("one"), kUS), QStringLiteral("1 word"));
    EXPECT_EQ(HistoryTexts::words(QStringLiteral("  "), kUS), QStringLiteral("0 words"));
    EXPECT_EQ(HistoryTexts::words(QStringLiteral("a\tb\nc d"), kUS), QStringLiteral("4 words"));
    EXPECT_EQ(HistoryTexts::words(QStringLiteral("w ").repeated(1204), kUS), QStringLiteral("1,204 words"));
}

TEST(HistoryTexts, TheFactsLineCountsPausesFromTheVoiceOrTheTimedWords)
{
    DictationRecord r(QDateTime::currentDateTime(), 12.0, true);
    r.insertedText = QStringLiteral("hello there");
    EXPECT_EQ(HistoryTexts::facts(r, kUS), QStringLiteral("12 seconds · 2 words"));
    r.setWords({{QStringLiteral("hello"), {}, 0.2, 0.5, {}, {}}, {QStringLiteral("there"), {}, 1.2, 1.6, {}, {}}});
    EXPECT_EQ(HistoryTexts::facts(r, kUS), QStringLiteral("12 seconds · 2 words · 1 pause"));
    VoiceStats voice;
    voice.pauseCount = 0;
    r.setVoice(voice);
    EXPECT_EQ(HistoryTexts::facts(r, kUS), QStringLiteral("12 seconds · 2 words · 0 pauses"));
}

TEST(HistoryTexts, TheSavedNameIsTheTimeInUTC)
{
    const QDateTime east(QDate(2026, 12, 16), QTime(0, 30), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(HistoryTexts::savedAudioName(east), QStringLiteral("Tovik 2026-12-15T233000.wav"));
    const QDateTime utc(QDate(2026, 12, 15), QTime(15, 34, 12), Qt::UTC);
    EXPECT_EQ(HistoryTexts::savedAudioName(utc), QStringLiteral("Tovik 2026-12-15T153412.wav"));
}

TEST(HistoryDays, LabelsFollowTheCalendarAndOldOnesCarryTheirYear)
{
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 0), zone); // a Thursday
    const QDateTime sixBack = QDate(2026, 12, 11).startOfDay(zone);
    // clang-format off
    const struct { QDateTime date; const char* label; } cases[] = {
        {now.addSecs(-3600),                      "Today"},
        {QDateTime(QDate(2026, 12, 16), QTime(23, 59), zone), "Yesterday"},
        {QDateTime(QDate(2026, 12, 14), QTime(9, 0), zone),   "Monday"},
        {sixBack.addSecs(1),                      "Friday"},
        {sixBack,                                 "Friday, December 11"},
        {QDateTime(QDate(2026, 11, 26), QTime(9, 0), zone),   "Thursday, November 26"},
        {QDateTime(QDate(2025, 12, 1), QTime(9, 0), zone),    "Monday, December 1, 2025"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(HistoryDays::label(c.date, now, kUS), QString::fromUtf8(c.label)) << c.label;
}

TEST(HistoryDays, GroupsAreRunsOfOneLabelInListOrder)
{
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 0), zone);
    auto all = std::make_shared<QList<HistoryItem>>();
    const QDateTime dates[] = {now.addSecs(-60), now.addSecs(-120), now.addDays(-1), now.addDays(-3), now.addDays(-21)};
    qint64 id = 1;
    for (const QDateTime& d : dates) {
        DictationRecord r(d, 1, true);
        r.id = id++;
        all->append(r);
    }
    HistoryVisible v{all, {0, 1, 2, 3, 4}};
    const HistoryListing listing = HistoryDays::listing(v, now, kUS);
    QStringList labels;
    for (const auto& row : listing.rows)
        labels.append(row.header ? row.label : QString::fromUtf8("·"));
    const char* expected[] = {"Today", "·", "·", "Yesterday", "·", "Monday", "·", "Thursday, November 26", "·"};
    QStringList want;
    for (const char* e : expected)
        want.append(QString::fromUtf8(e));
    EXPECT_EQ(labels, want);
    EXPECT_TRUE(listing.rows.front().first);
    EXPECT_EQ(listing.ids[1], QStringLiteral("d1"));
}

CommandRecord run(std::optional<QString> selected, std::optional<QString> mode, std::optional<QString> source = {},
                  std::optional<QString> error = {}, std::optional<QString> result = QStringLiteral("Done."))
{
    CommandRecord r(QDateTime::currentDateTime());
    r.instruction = QStringLiteral("fix");
    r.selectedText = std::move(selected);
    r.insertionMode = std::move(mode);
    r.selectionSource = std::move(source);
    r.error = std::move(error);
    r.resultText = std::move(result);
    return r;
}

TEST(CommandTexts, OutcomesAndWhatHappened)
{
    const QString sel = QStringLiteral("some text");
    // clang-format off
    const struct { CommandRecord record; const char* outcome; bool finished; } cases[] = {
        {run(sel, QStringLiteral("pasted"), QStringLiteral("copy: unsure")),        "Couldn't tell if text was selected", true},
        {run(sel, QStringLiteral("pasted"), {}, QStringLiteral("timeout")),         "Didn't finish", false},
        {run(sel, QStringLiteral("unchanged")),                                     "Nothing to change", false},
        {run(sel, QStringLiteral("copied")),                                        "Put on the clipboard", true},
        {run(sel, QStringLiteral("pasted-unverified")),                             "Pasted, and left on the clipboard", true},
        {run(sel, QStringLiteral("added-pasted")),                                  "Added after your text", true},
        {run(sel, QStringLiteral("added-pasted-unverified")),                       "Added after your text, and left on the clipboard", true},
        {run(sel, QStringLiteral("added-copied")),                                  "Put on the clipboard", true},
        // Typed key by key where no clipboard of ours reaches other applications.
        {run({}, QStringLiteral("typed")),                                          "Typed at your cursor", true},
        {run(sel, QStringLiteral("typed")),                                         "Typed over your selection", true},
        {run(sel, QStringLiteral("typed-unverified")),                              "Typed, but this window can't confirm it", true},
        {run(sel, QStringLiteral("added-typed")),                                   "Typed after your text", true},
        {run(sel, QStringLiteral("added-typed-unverified")),                        "Typed after your text, but this window can't confirm it", true},
        {run(sel, QStringLiteral("kept")),                                          "Kept in History", true},
        {run(sel, QStringLiteral("added-kept")),                                    "Kept in History", true},
        {run(sel, QStringLiteral("typed"), QStringLiteral("copy: unsure")),         "Couldn't tell if text was selected", true},
        {run({}, QStringLiteral("something new")),                                  "Written at your cursor", true},
        {run(sel, QStringLiteral("pasted")),                                        "Replaced your selection", true},
        {run(sel, QStringLiteral("pasted"), {}, {}, QStringLiteral(" \n ")),        "Replaced your selection", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(CommandTexts::outcome(c.record), QString::fromUtf8(c.outcome)) << c.outcome;
        EXPECT_EQ(CommandTexts::finished(c.record), c.finished) << c.outcome;
    }
    EXPECT_EQ(CommandTexts::whatHappened(run({}, {}, QStringLiteral("copy: late"))),
              QStringLiteral("Text turned out to be selected, so Tovik pasted nothing over it."));
    EXPECT_EQ(CommandTexts::whatHappened(run({}, QStringLiteral("pasted"), QStringLiteral("copy: late"))),
              QStringLiteral("Your clipboard changed just as Tovik pasted, so what it wrote may not have gone in."));
    EXPECT_EQ(CommandTexts::notFinishedText(run(sel, {}, {}, QStringLiteral("x"))),
              QStringLiteral("This one didn't finish, so nothing was changed."));
    EXPECT_EQ(CommandTexts::developerLine(run(sel, {})), QString());
    CommandRecord timed = run(sel, {});
    timed.model = QStringLiteral("m1");
    timed.latTotal = 0.4321;
    EXPECT_EQ(CommandTexts::developerLine(timed), QStringLiteral("m1 · 432 ms"));
}

} // namespace
} // namespace tovik::test
