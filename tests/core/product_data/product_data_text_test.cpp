#include "core/product_data/product_data_text.h"
#include "core/insights/time_and_place.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;
using namespace ProductData;

TEST(ErrorKind, FollowsTheRulesInOrderOverTheTextsTheProgramWrites)
{
    const struct {
        QString text;
        QString kind;
    } cases[] = {
        {u"Operation timed out after 60001 milliseconds with 0 bytes received"_s, u"timeout"_s},
        {u"Request timeout"_s, u"timeout"_s},
        {u"NSURLErrorDomain -1009"_s, u"offline"_s},
        {u"The network connection was lost"_s, u"offline"_s},
        {u"HTTP 503: upstream busy"_s, u"http_503"_s},
        {u"HTTP 503: network unreachable"_s, u"offline"_s},
        {u"error 4040 in module"_s, u"other"_s},
        {u"Missing API key for Deepgram"_s, u"no_key"_s},
        {u"No speech detected; timed out"_s, u"no_speech"_s},
        {u"No transcript"_s, u"no_transcript"_s},
        {u"needsSelection"_s, u"needsselection"_s},
        {u"Couldn't read the clipboard"_s, u"selection"_s},
        {u"Nothing selected"_s, u"selection"_s},
        // This HTTP client's words for an unreachable server, whatever the port number.
        {u"Failed to connect to 127.0.0.1 port 503 after 0 ms: Couldn't connect to server"_s, u"offline"_s},
        {u"Could not resolve host: backend.example"_s, u"offline"_s},
        {QString(), u"other"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorKind(c.text), c.kind) << c.text.toStdString();
}

TEST(Category, MatchesNeedlesInNameAndBundle)
{
    EXPECT_EQ(category(u"Slack"_s, std::nullopt), u"Messages"_s);
    EXPECT_EQ(category(std::nullopt, u"com.apple.mail"_s), u"Email"_s);
    EXPECT_EQ(category(u"Thunderbird"_s, u"thunderbird"_s), u"Email"_s);
    EXPECT_EQ(category(u"Calculator"_s, u"org.gnome.Calculator"_s), u"Other"_s);
    EXPECT_EQ(category(std::nullopt, std::nullopt), u"Other"_s);
    // The insights sort the same apps the same way: one table.
    const std::pair<QString, QString> apps[] = {{u"Thunderbird"_s, u"thunderbird"_s}, {u"Element"_s, u"element"_s},
                                                {u"Mousepad"_s, u"mousepad"_s},       {u"XTerm"_s, u"xterm"_s},
                                                {u"Slack"_s, u"com.tinyspeck.slackmacgap"_s}, {u"Calculator"_s, u"gnome-calculator"_s}};
    for (const auto& [name, bundle] : apps) {
        DictationRecord record;
        record.appName = name;
        record.appBundleID = bundle;
        EXPECT_EQ(category(name, bundle), InsightsEngine::category(record)) << name.toStdString();
    }
}

TEST(DistinctiveWords, FoldsAndKeepsLongWords)
{
    EXPECT_EQ(distinctiveWords(u"Hello, world! Résumé 12345 abcd don't"_s),
              (QStringList{u"hello"_s, u"world"_s, u"resume"_s, u"12345"_s}));
    EXPECT_TRUE(distinctiveWords(QString()).isEmpty());
}

QString words(int count, const QString& stem)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(stem + QString::number(i));
    return list.join(u' ');
}

TEST(Excerpt, KeepsShortTextsAndGrowsAroundTheAnchor)
{
    const QString shortText = u"one two\nthree"_s;
    EXPECT_EQ(excerpt(shortText, {u"three"_s}, 3), (Excerpt{shortText, false}));

    // Lines after the anchor are taken before lines before it.
    const QString lines = u"alpha beta gamma delta\nsearch target words here\nafter after after after"_s;
    EXPECT_EQ(excerpt(lines, {u"target"_s, std::nullopt}, 10),
              (Excerpt{u"… search target words here\nafter after after after"_s, true}));

    // No near words: from the first line, no leading marker.
    EXPECT_EQ(excerpt(lines, {}, 8), (Excerpt{u"alpha beta gamma delta\nsearch target words here …"_s, true}));

    // Equal overlap: the earlier line wins.
    const QString tie = u"apple banana\nother words\napple banana"_s;
    EXPECT_EQ(excerpt(tie, {u"apple banana"_s}, 3).text, u"apple banana …"_s);

    // An anchor line of exactly the limit comes back trimmed, without a marker.
    EXPECT_EQ(excerpt(u"x\n"_s + words(5, u"word"_s), {u"word1 word2 word3"_s}, 5).text, words(5, u"word"_s));
    // Longer than the limit: capped with " …".
    EXPECT_EQ(excerpt(words(7, u"long"_s), {}, 5).text, words(5, u"long"_s) + u" …"_s);
}

TEST(ContextUsed, CountsNovelResultWordsFoundInTheContext)
{
    EXPECT_EQ(contextUsed(u"x"_s, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(contextUsed(u"x"_s, u""_s, std::nullopt), std::nullopt);
    EXPECT_EQ(contextUsed(u"anything"_s, u"please rewrite"_s, u"please rewrite this"_s), false);
    // One shared out of five novel words is a fifth; out of six it is not.
    EXPECT_EQ(contextUsed(u"apples"_s, u"apples bread cheese dates eggss"_s, std::nullopt), true);
    EXPECT_EQ(contextUsed(u"apples"_s, u"apples bread cheese dates eggss figss"_s, std::nullopt), false);
    EXPECT_EQ(contextUsed(u"apples breads cheese"_s, u"apples breads cheese "_s + words(20, u"novel"_s), std::nullopt),
              true);
}

TEST(DayString, IsTheLocalDay)
{
    test::EnvGuard zone("TZ", QByteArray("Europe/Berlin"));
    tzset();
    // 23:30 UTC is already the next day in Berlin.
    EXPECT_EQ(dayString(QDateTime(QDate(2026, 3, 6), QTime(23, 30), Qt::UTC)), u"2026-03-07"_s);
}

TEST(TextHelpers, CountUserPerceivedCharacters)
{
    EXPECT_EQ(characters(u"e\u0301👍🏽"_s), 2);
    EXPECT_EQ(prefix(u"e\u0301👍🏽x"_s, 2), u"e\u0301👍🏽"_s);
    EXPECT_TRUE(blank(u" \n\u200B\uFEFF"_s));
    EXPECT_FALSE(blank(u" a "_s));
    EXPECT_EQ(rounded(0.5), 1);
    EXPECT_EQ(rounded(-0.5), -1);
}

} // namespace
} // namespace tovik
