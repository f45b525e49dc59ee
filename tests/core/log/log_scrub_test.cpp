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
        {"an opening curly quote that never closes", QStringLiteral("\u201copen \u201cquoted\u201d end"),
         QStringLiteral("\u201copen [text] end")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogScrub::scrub(c.input), c.expected) << c.name;
}

TEST(LogScrubTest, SecretsCardsPhonesAndPathsThatNameTheUser)
{
    struct Case {
        const char* name;
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {"password", QStringLiteral("login password=hunter2 failed"), QStringLiteral("login password=[secret] failed")},
        {"secret in a query", QStringLiteral("client_secret = s3cr3t&grant=x"), QStringLiteral("client_secret=[secret]&grant=x")},
        {"token in our own link", QStringLiteral("Unknown link: tovik://auth-callback?token=ab12;x"),
         QStringLiteral("Unknown link: tovik://auth-callback?token=[secret];x")},
        {"base64 with + and /", QStringLiteral("key q83vEjRWeJC6+/3vASNFZ4mrzw== refused"), QStringLiteral("key [token] refused")},
        {"base64 in short pieces", QStringLiteral("sig Ab3+dE5/Gh7+Jk9/Lm1+No3/Pq5= bad"), QStringLiteral("sig [token] bad")},
        {"card", QStringLiteral("card 4111 1111 1111 1111 declined"), QStringLiteral("card [card] declined")},
        {"card without blanks", QStringLiteral("pan 5500005555555559."), QStringLiteral("pan [card].")},
        {"card in 4-6-5", QStringLiteral("amex 3782-822463-10005 ok"), QStringLiteral("amex [card] ok")},
        {"international phone", QStringLiteral("call +1 (555) 123-4567 now"), QStringLiteral("call [phone] now")},
        {"international phone in groups", QStringLiteral("tel:+44 20 7946 0958"), QStringLiteral("tel:[phone]")},
        {"north american phone", QStringLiteral("(555) 123-4567 or 555.123.4567"), QStringLiteral("[phone] or [phone]")},
        {"national phone", QStringLiteral("ring 06 12 34 56 78, 020 7946 0958"), QStringLiteral("ring [phone], [phone]")},
        {"silverblue home", QStringLiteral("open /var/home/jane/notes.txt failed"), QStringLiteral("open [path] failed")},
        {"removable disk", QStringLiteral("wrote /media/jane/USB/take.wav and /run/media/jane/x"),
         QStringLiteral("wrote [path] and [path]")},
        // What must stay: times, dates, builds, versions, addresses, sizes, short numbers,
        // numbers that fail the card check, paths that name nobody.
        {"ordinary text", QStringLiteral("at 2026-12-17T12:30:45.123Z build 4321 took 1234 ms; 3 of 12 done"),
         QStringLiteral("at 2026-12-17T12:30:45.123Z build 4321 took 1234 ms; 3 of 12 done")},
        {"versions and addresses", QStringLiteral("Qt 6.4.2 on 127.0.0.1:8080, 1920x1080 at 48000 Hz, UTC+01:00"),
         QStringLiteral("Qt 6.4.2 on 127.0.0.1:8080, 1920x1080 at 48000 Hz, UTC+01:00")},
        {"long numbers", QStringLiteral("at 1734450000000 ms, seq 4111 1111 1111 1112, dated 17-12-2026 10:30"),
         QStringLiteral("at 1734450000000 ms, seq 4111 1111 1111 1112, dated 17-12-2026 10:30")},
        {"token words stay", QStringLiteral("Refresh token: expired; token refused"), QStringLiteral("Refresh token: expired; token refused")},
        {"system paths", QStringLiteral("/usr/share/icons/hicolor/48x48/Apps2 and audio/x-wav"),
         QStringLiteral("/usr/share/icons/hicolor/48x48/Apps2 and audio/x-wav")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogScrub::scrub(c.input), c.expected) << c.name;
}

TEST(LogScrubTest, LongLinesAreCutBeforeScrubbing)
{
    // The link that froze the program at start: scrubbed at once, and cut.
    const QString link = QStringLiteral("Unknown link: tovik://invite?c=") + QStringLiteral("A7kQ").repeated(30000);
    EXPECT_EQ(LogScrub::scrubWhole(link), QStringLiteral("Unknown link: \u2026"));

    // A key that the cut falls in goes whole, not its first letters.
    const QString key = QStringLiteral("k").repeated(20) + QStringLiteral("7").repeated(20);
    QString words = QStringLiteral("word ").repeated(1636) + QStringLiteral("at ") + key + QStringLiteral(" end");
    ASSERT_GT(words.indexOf(key) + key.size(), LogScrub::maxLineLength);
    const QString cut = LogScrub::scrubWhole(words);
    EXPECT_EQ(cut, QStringLiteral("word ").repeated(1636) + QStringLiteral("at \u2026"));
    EXPECT_EQ(LogScrub::scrubWhole(words.left(LogScrub::maxLineLength)), words.left(LogScrub::maxLineLength));

    // A cut between the two halves of a surrogate pair keeps neither.
    const QString faces = QStringLiteral("x") + QStringLiteral("\U0001F600").repeated(5000);
    const QString shortened = LogScrub::scrubWhole(faces);
    EXPECT_EQ(shortened, faces.left(LogScrub::maxLineLength - 1) + QStringLiteral("\u2026"));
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

TEST(LogScrubTest, HomelessReplacesOnlyALeadingFolderThatNamesTheUser)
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
        {QStringLiteral("/var/home/jane/.local/x"), QStringLiteral("~/.local/x")},
        {QStringLiteral("/media/jane/USB/Tovik.app/bin/tovik"), QStringLiteral("/media/[user]/USB/Tovik.app/bin/tovik")},
        {QStringLiteral("/run/media/jane/x"), QStringLiteral("/run/media/[user]/x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogScrub::homeless(c.input), c.expected) << c.input.toStdString();
}

} // namespace
} // namespace tovik

namespace tovik {
namespace {

TEST(LogScrubTest, TheProgramsOwnFilesAreNamedWithTheHomeFolderHidden)
{
    struct Case {
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Settings: /home/ann/.config/com.kelm.tovik.json can't be read (garbage); kept as "
                        "/home/ann/.config/com.kelm.tovik.json.unreadable-20250101-101010; running on"),
         QStringLiteral("Settings: ~/.config/com.kelm.tovik.json can't be read (garbage); kept as "
                        "~/.config/com.kelm.tovik.json.unreadable-20250101-101010; running on")},
        {QStringLiteral("History set aside as /home/ann/.local/share/Tovik/tovik.sqlite.damaged-20250101-101010-2."),
         QStringLiteral("History set aside as ~/.local/share/Tovik/tovik.sqlite.damaged-20250101-101010-2.")},
        {QStringLiteral("kept 2025-03-04T09-15-02Z-failed.wav for a retry"),
         QStringLiteral("kept 2025-03-04T09-15-02Z-failed.wav for a retry")},
        // The user's own files are still hidden, and what follows our names is scrubbed.
        {QStringLiteral("read /home/ann/Documents/plan.txt and com.kelm.tovik.json key=A1b2C3d4E5f6G7h8I9j0"),
         QStringLiteral("read [path] and com.kelm.tovik.json key=[token]")},
        // Marks in the text itself name nothing.
        {QString(QChar(0xE000)) + QStringLiteral("0") + QChar(0xE001) + QStringLiteral(" com.kelm.tovik.json"),
         QStringLiteral("0 com.kelm.tovik.json")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogScrub::scrubWhole(c.input), c.expected) << c.input.toStdString();
}

} // namespace
} // namespace tovik

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

// A path that names the user is hidden whole, spaces and all, and ends where its name does:
// what follows it stays readable.
TEST(LogScrubTest, APathEndsWhereItsNameDoes)
{
    struct Case {
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {u"cannot open /home/jane/a.wav: gone"_s, u"cannot open [path]: gone"_s},
        {u"wrote /home/jane/a.wav, then stopped."_s, u"wrote [path], then stopped."_s},
        {u"(see /home/jane/x.json) and retry"_s, u"(see [path]) and retry"_s},
        {u"kept /home/jane/notes. Retrying in 5 s"_s, u"kept [path]. Retrying in 5 s"_s},
        {u"moved /home/jane/a.wav to /home/jane/b.wav in 2.5 s"_s, u"moved [path] to [path] in 2.5 s"_s},
        {u"saved /home/jane/take.wav and the notes.txt too"_s, u"saved [path] and the notes.txt too"_s},
        {u"open /home/jane/take one two.wav failed"_s, u"open [path] failed"_s},
        {u"open /home/jane/My Documents/take one.tar.gz: no room"_s, u"open [path]: no room"_s},
        {u"read /home/jane/x: Permission denied. Moved aside.json"_s, u"read [path]: Permission denied. Moved aside.json"_s},
        {u"in /home/jane/ now"_s, u"in [path] now"_s},
        {u"file:///home/jane/Voice Notes/a b.m4a; next"_s, u"[path]; next"_s},
        {u"line one ~/x.wav\nline two.txt"_s, u"line one [path]\nline two.txt"_s},
        // The program's own files stay readable, the user's folder hidden.
        {u"kept /home/jane/.local/share/Tovik/audio/2025-03-04T09-15-02Z-dictation.wav."_s,
         u"kept ~/.local/share/Tovik/audio/2025-03-04T09-15-02Z-dictation.wav."_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogScrub::scrubWhole(c.input), c.expected) << c.input.toStdString();

    // Many paths on one line take time in proportion to the line.
    const QString many = u"~/a b c d "_s.repeated(800);
    EXPECT_EQ(LogScrub::scrubWhole(many), u"[path] b c d "_s.repeated(800));
}

} // namespace
} // namespace tovik
