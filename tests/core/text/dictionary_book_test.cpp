#include <gtest/gtest.h>

#include "core/text/dictionary_book.h"
#include "core/text/fix_rule_edits.h"

using namespace tovik;
using DictionaryBook::Collections;
using DictionaryBook::Entry;

namespace {
const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
FixRule rule(const QString& heard, const QString& write) { return FixRule{heard, write, when}; }
QStringList numbered(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    return words;
}
} // namespace

TEST(DictionaryBook, Entries)
{
    const QStringList dictionary = {QStringLiteral("Brelvik"), QStringLiteral(""), QStringLiteral("brelvik"),
                                    QStringLiteral("Oslo")};
    const QList<FixRule> rules = {rule(QStringLiteral("brel vick"), QStringLiteral("BRELVIK")),
                                  rule(QStringLiteral("x"), QStringLiteral("Elsewhere"))};
    const auto rows = DictionaryBook::entries(dictionary, {QStringLiteral("oslo")}, rules);
    EXPECT_EQ(rows, (QList<Entry>{{QStringLiteral("Brelvik"), false, {QStringLiteral("brel vick")}, 0},
                                  {QStringLiteral("Oslo"), true, {}, 3}}));
}

TEST(DictionaryBook, AddRespectsTheCap)
{
    Collections full{numbered(1000), {}, {}};
    EXPECT_FALSE(DictionaryBook::add(full, QStringLiteral("WORD7"), true));
    EXPECT_EQ(full.dictionary.at(7), QStringLiteral("WORD7"));
    EXPECT_TRUE(full.learned.contains(QStringLiteral("word7")));
    const auto before = full;
    EXPECT_FALSE(DictionaryBook::add(full, QStringLiteral("fresh"), true));
    EXPECT_EQ(full, before);

    Collections book;
    EXPECT_TRUE(DictionaryBook::add(book, QStringLiteral("  Brelvik \n"), true));
    EXPECT_EQ(book.dictionary, QStringList{QStringLiteral("Brelvik")});
    EXPECT_EQ(book.learned, QSet<QString>{QStringLiteral("brelvik")});
    EXPECT_FALSE(DictionaryBook::add(book, QStringLiteral("   "), false));
}

TEST(DictionaryBook, RemoveAndReplace)
{
    Collections book{{QStringLiteral("Oslo"), QStringLiteral("Brelvik")},
                     {QStringLiteral("brelvik"), QStringLiteral("oslo")},
                     {rule(QStringLiteral("brel vick"), QStringLiteral("brelvik")),
                      rule(QStringLiteral("oslow"), QStringLiteral("Oslo"))}};
    auto removed = book;
    DictionaryBook::remove(removed, {QStringLiteral("BRELVIK")});
    EXPECT_EQ(removed.dictionary, QStringList{QStringLiteral("Oslo")});
    EXPECT_EQ(removed.rules.size(), 1);
    EXPECT_FALSE(removed.learned.contains(QStringLiteral("brelvik")));

    auto respelled = book;
    DictionaryBook::replace(respelled, QStringLiteral("Oslo"), QStringLiteral("OSLO"), {}, when);
    EXPECT_EQ(respelled.dictionary, (QStringList{QStringLiteral("OSLO"), QStringLiteral("Brelvik")}));
    EXPECT_TRUE(respelled.learned.contains(QStringLiteral("oslo")));
    EXPECT_EQ(respelled.rules.size(), 1); // the old word's rules go, no fixes given

    auto renamed = book;
    DictionaryBook::replace(renamed, QStringLiteral("Brelvik"), QStringLiteral("Brelvika"),
                            {QStringLiteral("brel  vika"), QStringLiteral("Brelvika"), QStringLiteral("...")}, when);
    EXPECT_EQ(renamed.dictionary.at(1), QStringLiteral("Brelvika"));
    EXPECT_TRUE(renamed.learned.contains(QStringLiteral("brelvika")));
    EXPECT_EQ(renamed.rules, (QList<FixRule>{rule(QStringLiteral("brel vika"), QStringLiteral("Brelvika")),
                                             rule(QStringLiteral("oslow"), QStringLiteral("Oslo"))}));

    auto gone = book;
    DictionaryBook::replace(gone, QStringLiteral("Paris"), QStringLiteral("Lyon"), {}, when);
    EXPECT_EQ(gone.dictionary.first(), QStringLiteral("Lyon"));
}

TEST(DictionaryBook, FullLinesAndLearnedOrder)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DictionaryBook::fullLine(english), QStringLiteral("Your Dictionary holds up to 1,000 words."));
    EXPECT_EQ(DictionaryBook::rulesFullLine(english), QStringLiteral("Your Dictionary holds up to 500 fixes."));
    EXPECT_EQ(DictionaryBook::learnedForStorage({QString::fromUtf16(u"\U0001F600"), QString::fromUtf16(u"\uFB01"),
                                                 QStringLiteral("b"), QStringLiteral("a")}),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString::fromUtf16(u"\uFB01"),
                           QString::fromUtf16(u"\U0001F600")}));
}

TEST(FixRuleEdits, AddBlockAndRemove)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    Collections book;
    const auto added = FixRules::addFixRule(book, QStringLiteral("  teh "), QStringLiteral(" the "), when);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, rule(QStringLiteral("teh"), QStringLiteral("the")));
    EXPECT_EQ(book.dictionary, QStringList{QStringLiteral("the")});
    EXPECT_FALSE(FixRules::addFixRule(book, QStringLiteral("..."), QStringLiteral("x"), when));

    Collections fullRules;
    for (int i = 0; i < 500; ++i)
        fullRules.rules.append(rule(QStringLiteral("h%1").arg(i), QStringLiteral("w")));
    fullRules.dictionary = {QStringLiteral("w")};
    EXPECT_EQ(FixRules::fixRuleBlocked(fullRules, QStringLiteral("new"), QStringLiteral("w"), english),
              QStringLiteral("Your Dictionary holds up to 500 fixes."));
    EXPECT_FALSE(FixRules::addFixRule(fullRules, QStringLiteral("new"), QStringLiteral("w"), when));
    ASSERT_TRUE(FixRules::addFixRule(fullRules, QStringLiteral("H7"), QStringLiteral("w2"), when));
    EXPECT_EQ(fullRules.rules.size(), 500);
    EXPECT_EQ(fullRules.rules.first().write, QStringLiteral("w2"));

    Collections fullWords{numbered(1000), {}, {}};
    EXPECT_EQ(FixRules::fixRuleBlocked(fullWords, QStringLiteral("x"), QStringLiteral("fresh"), english),
              QStringLiteral("Your Dictionary holds up to 1,000 words."));
    EXPECT_TRUE(FixRules::addFixRule(fullWords, QStringLiteral("x"), QStringLiteral("WORD3"), when));

    const QList<FixRule> rules = {rule(QStringLiteral("a"), QStringLiteral("The")),
                                  rule(QStringLiteral("b"), QStringLiteral("other"))};
    EXPECT_EQ(FixRules::removeFixRules(rules, QStringLiteral("the")), QList<FixRule>{rules.at(1)});
}
