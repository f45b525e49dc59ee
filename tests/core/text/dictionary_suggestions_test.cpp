#include <gtest/gtest.h>

#include "core/text/dictionary_suggestions.h"
#include "fakes/fake_spell_checker.h"

using namespace tovik;
using namespace tovik::DictionarySuggestions;

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
QDateTime at(int minute) { return QDateTime::fromSecsSinceEpoch(1700000000 + minute * 60, Qt::UTC); }
Candidate c(const char16_t* corrected, int minute = 0, const char16_t* heard = u"x")
{
    return Candidate{at(minute), s(heard), s(corrected)};
}
const FakeSpellChecker checker({QStringLiteral("table"), QStringLiteral("okay")});
const KnownWord known = [](const QString& w) { return checker.isKnownWord(w); };
QList<Suggestion> run(const QList<Candidate>& candidates, const QStringList& dictionary = {}, const PutOffMap& off = {})
{
    return compute(candidates, dictionary, off, known);
}
QStringList words(const QList<Suggestion>& list)
{
    QStringList out;
    for (const auto& suggestion : list)
        out.append(suggestion.word);
    return out;
}
} // namespace

TEST(DictionarySuggestions, WhichWordsComeUp)
{
    EXPECT_TRUE(current({c(u"Brelvik")}, known, false, true, {}, {}).isEmpty());
    EXPECT_TRUE(current({c(u"Brelvik")}, known, true, false, {}, {}).isEmpty());
    EXPECT_TRUE(run({c(u"AI"), c(u"AI"), c(u"New York"), c(u"New York"), c(u"4K"), c(u"4K")}).isEmpty());

    const auto one = run({c(u"Brelvik.", 0, u"brel")});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first(), (Suggestion{s(u"Brelvik"), s(u"brel"), 1, at(0)}));
    EXPECT_EQ(one.first().question(), s(u"You corrected \u201CBrelvik\u201D once. Add it to your Dictionary?"));

    EXPECT_TRUE(run({c(u"Table")}).isEmpty());
    EXPECT_EQ(words(run({c(u"Table"), c(u"Table")})), QStringList{s(u"Table")});
    EXPECT_EQ(words(run({c(u"MiroLab")})), QStringList{s(u"MiroLab")});
    EXPECT_TRUE(run({c(u"table"), c(u"table")}).isEmpty());
    EXPECT_EQ(words(run({c(u"brelvik"), c(u"brelvik")})), QStringList{s(u"brelvik")});
    EXPECT_EQ(words(run({c(u"brelvik"), c(u"Brelvik"), c(u"Brelvik")})), QStringList{s(u"Brelvik")});
    EXPECT_EQ(words(run({c(u"Brelvik"), c(u"brelvik")})), QStringList{s(u"brelvik")});
    EXPECT_TRUE(run({c(u"Brelvik"), c(u"Brelvik")}, {s(u"brelvik")}).isEmpty());
    EXPECT_TRUE(run({c(u"okay"), c(u"Okay"), c(u"that's"), c(u"that's")}).isEmpty());
}

TEST(DictionarySuggestions, PutOffAndOrder)
{
    const PutOffMap off{{QStringLiteral("brelvik"), 3}};
    QList<Candidate> list;
    for (int n = 1; n <= 5; ++n) {
        list.append(c(u"Brelvik", n));
        EXPECT_EQ(run(list, {}, off).isEmpty(), n < 5) << n;
    }

    const auto ordered = run({c(u"Alpha", 1), c(u"Alpha", 2), c(u"Alpha", 3), c(u"Alpha", 4), c(u"Betaz", 5),
                              c(u"Gammaz", 9), c(u"Betaz", 6), c(u"Gammaz", 8)});
    EXPECT_EQ(words(ordered), (QStringList{s(u"Alpha"), s(u"Gammaz"), s(u"Betaz")}));
    EXPECT_EQ(ordered.first().timesText(), s(u"4 times"));
    EXPECT_EQ(ordered.at(1).last, at(9));

    const auto putOffMap = putOff(ordered.first(), {});
    EXPECT_EQ(putOffMap.value(QStringLiteral("alpha")), 4);
}

TEST(DictionarySuggestions, HelpersAndAdd)
{
    EXPECT_EQ(mostCommon({}), std::nullopt);
    EXPECT_EQ(mostCommon({s(u"a"), s(u"b"), s(u"a"), s(u"b")}), s(u"b"));
    EXPECT_EQ(mostCommon({s(u"a"), s(u"a"), s(u"b")}), s(u"a"));
    EXPECT_FALSE(looksLikeName(QString(), known));
    EXPECT_FALSE(looksLikeName(s(u"brelvik"), known));
    EXPECT_TRUE(looksLikeName(s(u"\u00C9mile"), known));
    EXPECT_FALSE(looksLikeName(s(u"Table"), known));

    DictionaryBook::Collections book{{s(u"alpha"), s(u"BRELVIK"), s(u"beta")}, {}, {}};
    EXPECT_TRUE(add(Suggestion{s(u"Brelvik"), s(u"x"), 2, at(0)}, book));
    EXPECT_EQ(book.dictionary, (QStringList{s(u"Brelvik"), s(u"alpha"), s(u"beta")}));
    EXPECT_TRUE(book.learned.contains(QStringLiteral("brelvik")));

    DictionaryBook::Collections full;
    for (int i = 0; i < 1000; ++i)
        full.dictionary.append(QStringLiteral("w%1").arg(i));
    const auto before = full;
    EXPECT_FALSE(add(Suggestion{s(u"Fresh"), s(u"x"), 2, at(0)}, full));
    EXPECT_EQ(full, before);
}

TEST(SpellChecker, HunspellEnglish)
{
    const HunspellSpellChecker hunspell;
    if (!hunspell.isAvailable())
        GTEST_SKIP() << "no English Hunspell dictionary";
    EXPECT_TRUE(hunspell.isKnownWord(QStringLiteral("table")));
    EXPECT_TRUE(hunspell.isKnownWord(QStringLiteral("Table")));
    EXPECT_TRUE(hunspell.isKnownWord(QStringLiteral("don't")));
    EXPECT_FALSE(hunspell.isKnownWord(QStringLiteral("brelvik")));
    EXPECT_FALSE(hunspell.isKnownWord(QStringLiteral("paris")));
    const KnownWord test = [&](const QString& w) { return hunspell.isKnownWord(w); };
    EXPECT_TRUE(looksLikeName(QStringLiteral("Brelvik"), test));
    EXPECT_FALSE(looksLikeName(QStringLiteral("Table"), test));
    const HunspellSpellChecker missing(QStringLiteral("/nonexistent.aff"), QStringLiteral("/nonexistent.dic"));
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_TRUE(missing.isKnownWord(QStringLiteral("brelvik")));
}
