#include "core/log/log_scrub.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(LogScrubTest, Rules)
{
    struct Case {
        const char* name;
        QString input;
        QString expected;
    };
    const QString key40(40, QLatin1Char('k'));
    const QString run31 = QStringLiteral("A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p");
    const Case cases[] = {
        {"sql tail", QStringLiteral("SQLite error 19: constraint failed while executing INSERT INTO t VALUES (?) with arguments [\"secret\"]"),
         QStringLiteral("SQLite error 19: constraint failed [sql]")},
        {"sql marker in capitals", QStringLiteral("step failed WITH ARGUMENTS: [1, 2]"), QStringLiteral("step failed [sql]")},
        {"earliest marker wins", QStringLiteral("a arguments: b while executing c"), QStringLiteral("a [sql]")},
        {"double quotes", QStringLiteral("Inserted \"see you at noon\" into Mail"), QStringLiteral("Inserted [text] into Mail")},
        {"curly quotes", QStringLiteral("got \u201chi there\u201d and \u2018yo\u2019"), QStringLiteral("got [text] and [text]")},
        {"backticks", QStringLiteral("cmd `rm -rf x` ran"), QStringLiteral("cmd [text] ran")},
        {"apostrophes stay", QStringLiteral("don't say it's fine"), QStringLiteral("don't say it's fine")},
        {"single quoted word", QStringLiteral("the word 'hello' was heard"), QStringLiteral("the word [text] was heard")},
        {"one quoted letter stays", QStringLiteral("key 'a' pressed"), QStringLiteral("key 'a' pressed")},
        {"json object", QStringLiteral("body {\"a\": 1} end"), QStringLiteral("body {\u2026} end")},
        {"innermost braces", QStringLiteral("x {a {b} c} y"), QStringLiteral("x {a {\u2026} c} y")},
        {"email", QStringLiteral("user Jane.Doe+x@Example.COM failed"), QStringLiteral("user [email] failed")},
        {"quoted email is text", QStringLiteral("to \"jane@example.com\""), QStringLiteral("to [text]")},
        {"web path and query", QStringLiteral("GET https://api.example.com/v1/listen?model=x#f done"),
         QStringLiteral("GET https://api.example.com/\u2026 done")},
        {"web address without path", QStringLiteral("host http://example.com down"), QStringLiteral("host http://example.com/\u2026 down")},
        {"mac home path", QStringLiteral("open /Users/jane/Documents/a.txt failed"), QStringLiteral("open [path] failed")},
        {"linux home path", QStringLiteral("open /home/jane/notes.txt failed"), QStringLiteral("open [path] failed")},
        {"root home path", QStringLiteral("at /root/.local/x ok"), QStringLiteral("at [path] ok")},
        {"file address", QStringLiteral("file:///tmp/x.wav gone"), QStringLiteral("[path] gone")},
        {"other paths stay", QStringLiteral("/usr/lib/x.so missing"), QStringLiteral("/usr/lib/x.so missing")},
        {"40-character token", QStringLiteral("key ") + key40 + QStringLiteral(" bad"), QStringLiteral("key [token] bad")},
        {"31-character key", QStringLiteral("key ") + run31 + QStringLiteral(" bad"), QStringLiteral("key [token] bad")},
        {"16-character key", QStringLiteral("xi-api-key 9f8e7d6c5b4a3f2e ok"), QStringLiteral("xi-api-key [token] ok")},
        {"15-character key stays", QStringLiteral("id 9f8e7d6c5b4a3f2"), QStringLiteral("id 9f8e7d6c5b4a3f2")},
        {"long words without digits stay", QStringLiteral("internationalization pasted-unverified"),
         QStringLiteral("internationalization pasted-unverified")},
        {"json web token", QStringLiteral("bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJqYW5lIn0.sig-nature_1 expired"),
         QStringLiteral("bearer [token] expired")},
        {"socket token query", QStringLiteral("open wss://api.example.com/v1/listen?token=abc123 failed"),
         QStringLiteral("open wss://api.example.com/\u2026 failed")},
        {"plain socket address", QStringLiteral("ws://127.0.0.1:9000?token=t0k closed"), QStringLiteral("ws://127.0.0.1:9000/\u2026 closed")},
        {"tilde path", QStringLiteral("wrote ~/Music/take.wav ok"), QStringLiteral("wrote [path] ok")},
        {"path with spaces", QStringLiteral("cannot open /home/jane/My Documents/Voice Notes/take one.wav: gone"),
         QStringLiteral("cannot open [path]: gone")},
        {"the word after a path stays", QStringLiteral("moved /home/jane/a.wav and more"), QStringLiteral("moved [path] and more")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogScrub::scrub(c.input), c.expected) << c.name;
}

TEST(LogScrubTest, CutsTo200CharactersAfterScrubbing)
{
    // Spaces keep the token rule away.
    QString spaced;
    for (int i = 0; i < 201; ++i)
        spaced += (i % 10 == 9) ? QLatin1Char(' ') : QLatin1Char('b');
    EXPECT_EQ(LogScrub::scrub(spaced.left(200)), spaced.left(200));
    EXPECT_EQ(LogScrub::scrub(spaced), spaced.left(200) + QStringLiteral("\u2026"));

    // Counted in user-perceived characters: an accented letter of two code units is one.
    QString accented;
    for (int i = 0; i < 201; ++i)
        accented += (i % 10 == 9) ? QStringLiteral(" ") : QStringLiteral("e\u0301");
    const QString cut = LogScrub::scrub(accented);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("\u2026")));
    EXPECT_EQ(cut.size(), 180 * 2 + 20 + 1);
    EXPECT_EQ(LogScrub::scrub(accented.left(380)), accented.left(380));
}

TEST(LogScrubTest, HomelessReplacesOnlyALeadingHomeFolder)
{
    struct Case {
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("/Users/jane/Library/x"), QStringLiteral("~/Library/x")},
        {QStringLiteral("/home/jane/.local/share/Tovik"), QStringLiteral("~/.local/share/Tovik")},
        {QStringLiteral("/home/jane"), QStringLiteral("~")},
        {QStringLiteral("see /home/jane/x"), QStringLiteral("see /home/jane/x")},
        {QStringLiteral("/usr/share"), QStringLiteral("/usr/share")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogScrub::homeless(c.input), c.expected) << c.input.toStdString();
}

} // namespace
} // namespace tovik
