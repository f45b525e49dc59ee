#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/text/dictionary_import.h"
#include "core/text/snippet_import.h"

using namespace tovik;
using DictionaryImport::Failure;
using DictionaryImport::Parsed;

namespace {
const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
QByteArray utf8(const char16_t* text) { return QString::fromUtf16(text).toUtf8(); }
QString s(const char16_t* text) { return QString::fromUtf16(text); }
Parsed parsedOf(const QByteArray& data, const char* name)
{
    const auto result = DictionaryImport::parse(data, QString::fromLatin1(name), when);
    EXPECT_TRUE(std::holds_alternative<Parsed>(result)) << name;
    return std::holds_alternative<Parsed>(result) ? std::get<Parsed>(result) : Parsed{};
}
FixRule rule(const char16_t* heard, const char16_t* write) { return FixRule{s(heard), s(write), when}; }
QStringList numbered(int count, const char* prefix = "w")
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QString::fromLatin1(prefix) + QString::number(i));
    return words;
}
} // namespace

TEST(ImportDecoding, Encodings)
{
    EXPECT_EQ(DictionaryImport::decode(QByteArray("\xEF\xBB\xBFword")), QStringLiteral("word"));
    QByteArray le("\xFF\xFEh\0i\0", 6);
    EXPECT_EQ(DictionaryImport::decode(le), QStringLiteral("hi"));
    QByteArray be("\xFE\xFF\0h\0i", 6);
    EXPECT_EQ(DictionaryImport::decode(be), QStringLiteral("hi"));
    QByteArray bareLe("o\0k\0", 4);
    EXPECT_EQ(DictionaryImport::decode(bareLe), QStringLiteral("ok"));
    QByteArray bareBe("\0o\0k", 4);
    EXPECT_EQ(DictionaryImport::decode(bareBe), QStringLiteral("ok"));
    QByteArray withNul("a\0\0\0", 4);
    EXPECT_EQ(DictionaryImport::decode(withNul), std::nullopt);
    EXPECT_EQ(DictionaryImport::decode(QByteArray("caf\xE9 \x93quoted\x94")), s(u"caf\u00E9 \u201Cquoted\u201D"));
    EXPECT_EQ(DictionaryImport::decode(QByteArray("bad \x81")), std::nullopt);
}

TEST(ImportDecoding, SizeLimitAndFileReading)
{
    QByteArray exact = QByteArray("ab\n").repeated(DictionaryImport::maxBytes / 3);
    ASSERT_EQ(exact.size(), DictionaryImport::maxBytes);
    EXPECT_TRUE(std::holds_alternative<Parsed>(DictionaryImport::parse(exact, QStringLiteral("a.txt"))));
    exact.append('a');
    EXPECT_EQ(std::get<Failure>(DictionaryImport::parse(exact, QStringLiteral("a.txt"))), Failure::tooLarge);
    EXPECT_EQ(std::get<Failure>(SnippetImport::parse(exact)), Failure::tooLarge);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(DictionaryImport::maxBytes + 4096, 'b'));
    file.close();
    const auto read = DictionaryImport::readFile(path);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(read));
    EXPECT_EQ(std::get<QByteArray>(read).size(), DictionaryImport::maxBytes + 1);
    EXPECT_EQ(std::get<Failure>(DictionaryImport::readFile(dir.filePath(QStringLiteral("missing")))), Failure::unreadable);
}

TEST(ImportCsv, SeparatorsAndRows)
{
    EXPECT_EQ(DictionaryImport::separator(s(u"a,b,c\td\ne,f\tg")), u'\t');
    EXPECT_EQ(DictionaryImport::separator(s(u"a;b;c,d,e")), u',');
    EXPECT_EQ(DictionaryImport::separator(s(u"a;b\n\"x;y\";z")), u';');
    EXPECT_EQ(DictionaryImport::separator(s(u"\"a;b;c\",d")), u',');
    EXPECT_EQ(DictionaryImport::separator(s(u"plain")), u',');

    using Rows = QList<QStringList>;
    EXPECT_EQ(DictionaryImport::csvRows(s(u"  \"say \"\"hi\"\"\",b\r\nc"), u','),
              (Rows{{s(u"say \"hi\""), s(u"b")}, {s(u"c")}}));
    EXPECT_EQ(DictionaryImport::csvRows(s(u"a,b\n\"open,c"), u','), (Rows{{s(u"a"), s(u"b")}}));
    EXPECT_EQ(DictionaryImport::csvRows(s(u"\"x\ny\",z\n"), u','), (Rows{{s(u"x\ny"), s(u"z")}}));
    EXPECT_EQ(DictionaryImport::csvRows(s(u"a\"b\",c\n"), u','), (Rows{{s(u"a\"b\""), s(u"c")}}));
}

TEST(ImportParse, CleanLinesAndHeaders)
{
    EXPECT_EQ(DictionaryImport::clean(s(u"  \u201CBrelvik\u201D ")), s(u"Brelvik"));
    EXPECT_EQ(DictionaryImport::clean(s(u"'New \t  York\"")), s(u"New York"));
    EXPECT_EQ(DictionaryImport::clean(s(u"?!...")), std::nullopt);
    EXPECT_EQ(DictionaryImport::clean(QString(101, u'a')), std::nullopt);
    EXPECT_EQ(DictionaryImport::clean(QString(100, u'a')), QString(100, u'a'));

    const auto lines = parsedOf(utf8(u"Brelvik\r\n\r\n  \n?!\nNew   York\n"), "words.TXT");
    EXPECT_EQ(lines, (Parsed{{s(u"Brelvik"), s(u"New York")}, {}, 1}));

    const auto csv = parsedOf(utf8(u"\"# Word\",Heard\nword,x\n,Oslo\nsame,same\nbrel vick,Brelvik\n,\n...,!!!"),
                              "list.CSV");
    EXPECT_EQ(csv.words, (QStringList{s(u"Oslo"), s(u"same")}));
    EXPECT_EQ(csv.rules, (QList<FixRule>{rule(u"word", u"x"), rule(u"brel vick", u"Brelvik")}));
    EXPECT_EQ(csv.skipped, 1);

    const auto asLines = parsedOf(utf8(u"a,b"), "x.csv.txt");
    EXPECT_EQ(asLines.words, QStringList{s(u"a,b")});
    EXPECT_EQ(std::get<Failure>(DictionaryImport::parse(utf8(u"?!\n..."), QStringLiteral("x.txt"))), Failure::empty);
    EXPECT_EQ(std::get<Failure>(DictionaryImport::parse(QByteArray("a\0\0\0", 4), QStringLiteral("x.txt"))),
              Failure::unreadable);
}

TEST(ImportPlan, CapsDuplicatesAndRules)
{
    // 995 stored words, 10 new ones: 5 fit.
    Parsed ten{numbered(10, "n"), {}, 0};
    auto plan = DictionaryImport::plan(ten, numbered(995), {}, when);
    EXPECT_EQ(plan.words.size(), 5);
    EXPECT_EQ(plan.overCap, 5);

    // A file word twice counts as already there the second time.
    plan = DictionaryImport::plan(Parsed{{s(u"Oslo"), s(u"oslo"), s(u"w1")}, {}, 2}, {s(u"W1")}, {}, when);
    EXPECT_EQ(plan, (DictionaryImport::Plan{{s(u"Oslo")}, {}, 2, 2, 0}));

    // A rule equal to a stored one: already there when its word is stored, else only the word.
    const QList<FixRule> stored = {rule(u"brel vick", u"Brelvik")};
    plan = DictionaryImport::plan(Parsed{{}, {rule(u"Brel  Vick", u"Brelvik")}, 0}, {s(u"brelvik")}, stored, when);
    EXPECT_EQ(plan.already, 1);
    EXPECT_TRUE(plan.isEmpty());
    plan = DictionaryImport::plan(Parsed{{}, {rule(u"brel vick", u"Brelvik")}, 0}, {}, stored, when);
    EXPECT_EQ(plan.words, QStringList{s(u"Brelvik")});
    EXPECT_TRUE(plan.rules.isEmpty());

    // Replacing a stored rule needs no rule room even at 500 rules; its word still needs room.
    QList<FixRule> full;
    for (int i = 0; i < 500; ++i)
        full.append(FixRule{QStringLiteral("h%1").arg(i), QStringLiteral("w"), when});
    plan = DictionaryImport::plan(Parsed{{}, {rule(u"h3", u"other"), rule(u"brand new", u"w")}, 0}, {s(u"w")}, full, when);
    EXPECT_EQ(plan.rules, QList<FixRule>{rule(u"h3", u"other")});
    EXPECT_EQ(plan.words, QStringList{s(u"other")});
    EXPECT_EQ(plan.overCap, 1);

    // Two rows with one heard form: the later rule, both words.
    plan = DictionaryImport::plan(Parsed{{}, {rule(u"teh", u"the"), rule(u"TEH", u"tea"), rule(u"...", u"x")}, 0},
                                  {}, {}, when);
    EXPECT_EQ(plan.rules, QList<FixRule>{rule(u"TEH", u"tea")});
    EXPECT_EQ(plan.words, (QStringList{s(u"the"), s(u"tea")}));
    EXPECT_EQ(plan.skipped, 1);

    // A new rule whose word is new needs room for both.
    plan = DictionaryImport::plan(Parsed{{}, {rule(u"x y", u"fresh")}, 0}, numbered(1000), {}, when);
    EXPECT_TRUE(plan.isEmpty());
    EXPECT_EQ(plan.overCap, 1);
}

TEST(ImportApply, OrderAndCapsCheckedAgain)
{
    const DictionaryImport::Plan plan{{s(u"first"), s(u"second")}, {rule(u"a", u"first"), rule(u"b", u"second")}, 0, 0, 0};
    const auto applied = DictionaryImport::apply(plan, {s(u"old")}, {rule(u"A", u"gone"), rule(u"c", u"old")});
    EXPECT_EQ(applied.dictionary, (QStringList{s(u"first"), s(u"second"), s(u"old")}));
    EXPECT_EQ(applied.rules, (QList<FixRule>{rule(u"b", u"second"), rule(u"a", u"first"), rule(u"c", u"old")}));

    // The dictionary filled up after the plan was made: only what fits goes in, and a
    // rule whose word did not fit stays out.
    const auto late = DictionaryImport::apply(plan, numbered(999), {});
    EXPECT_EQ(late.dictionary.size(), 1000);
    EXPECT_EQ(late.dictionary.first(), s(u"first"));
    EXPECT_EQ(late.rules, QList<FixRule>{rule(u"a", u"first")});
}

TEST(SnippetImport, ParsePlanApply)
{
    const auto parsed = SnippetImport::parse(
        utf8(u"Trigger,Text\nsig, Thanks, and talk soon\nempty,\n...,text\ncue,real\n"));
    ASSERT_TRUE((std::holds_alternative<QList<SnippetImport::Pair>>(parsed)));
    EXPECT_EQ(std::get<0>(parsed), (QList<SnippetImport::Pair>{{s(u"sig"), s(u"Thanks, and talk soon")},
                                                              {s(u"cue"), s(u"real")}}));
    EXPECT_EQ(std::get<Failure>(SnippetImport::parse(utf8(u"What you say\tText\n"))), Failure::empty);
    const auto longText = SnippetImport::parse(utf8(u"a\t") + QByteArray(5000, 'x'));
    EXPECT_EQ(std::get<0>(longText).first().text.size(), 4000);

    const Snippet stored{QUuid::createUuid(), s(u"sign off"), s(u"Bye"), when, 2};
    const auto plan = SnippetImport::plan({{s(u"Sign-off"), s(u"x")}, {s(u"new"), s(u"y")}, {s(u"NEW!"), s(u"z")}},
                                          {stored}, when);
    EXPECT_EQ(plan.already, 2);
    ASSERT_EQ(plan.snippets.size(), 1);
    EXPECT_EQ(plan.snippets.first().trigger, s(u"new"));
    EXPECT_EQ(plan.snippets.first().uses, 0);

    QList<Snippet> many;
    for (int i = 0; i < 498; ++i)
        many.append(Snippet{QUuid::createUuid(), QStringLiteral("t%1").arg(i), s(u"x"), when, 0});
    QList<SnippetImport::Pair> five;
    for (int i = 0; i < 5; ++i)
        five.append({QStringLiteral("n%1").arg(i), s(u"x")});
    const auto capped = SnippetImport::plan(five, many, when);
    EXPECT_EQ(capped.snippets.size(), 2);
    EXPECT_EQ(capped.overCap, 3);
    EXPECT_EQ(SnippetImport::plan({}, many, when), SnippetImport::Plan{});

    many.append(Snippet{QUuid::createUuid(), s(u"late"), s(u"x"), when, 0});
    EXPECT_EQ(SnippetImport::apply(capped, many).size(), 500);
    EXPECT_EQ(SnippetImport::fullLine(QLocale(QLocale::English, QLocale::UnitedStates)),
              s(u"Snippets hold up to 500."));
}
