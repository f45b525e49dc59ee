#include <gtest/gtest.h>

#include "app/insights_page/set_right_card.h"
#include "core/settings/tovik_settings.h"
#include "core/text/fix_rules.h"
#include "core/text/text_settings.h"

#include <QLocale>

using namespace tovik;

namespace {

const InsightsSetRight kTeh{QStringLiteral("teh"), QStringLiteral("the"), 5};

QStringList manyWords(int n)
{
    QStringList words;
    for (int i = 0; i < n; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    return words;
}

} // namespace

TEST(SetRight, FixItStoresTheRuleAndTheWord)
{
    TovikSettings::withDefaults([] {
        EXPECT_FALSE(SetRightCard::ruled(kTeh));
        EXPECT_FALSE(SetRightCard::inDictionary(kTeh));
        const SetRightCard::Outcome outcome = SetRightCard::fix(kTeh.heard, kTeh.wrote);
        EXPECT_TRUE(outcome.stored);
        EXPECT_EQ(outcome.message, std::optional(QStringLiteral("“teh” to the, every time")));
        EXPECT_TRUE(SetRightCard::ruled(kTeh));
        EXPECT_TRUE(SetRightCard::inDictionary(kTeh));
        // A heard form differing only in case and end punctuation is the same rule.
        EXPECT_TRUE(SetRightCard::ruled({QStringLiteral("Teh."), QStringLiteral("The"), 3}));
    });
}

TEST(SetRight, AddToDictionaryIgnoresCaseAndRefusesAFullDictionary)
{
    TovikSettings::withDefaults([] {
        TovikSettings::setDictionary({QStringLiteral("The")});
        EXPECT_TRUE(SetRightCard::inDictionary(kTeh));
        TovikSettings::setDictionary(manyWords(1000));
        const SetRightCard::Outcome add = SetRightCard::add(QStringLiteral("Norvale"));
        EXPECT_FALSE(add.stored);
        ASSERT_TRUE(add.message);
        EXPECT_TRUE(add.message->startsWith(QStringLiteral("Your Dictionary holds up to "))) << add.message->toStdString();
        // The fix would add the word too: refused with the same reason, nothing stored.
        const SetRightCard::Outcome fix = SetRightCard::fix(QStringLiteral("norvail"), QStringLiteral("Norvale"));
        EXPECT_FALSE(fix.stored);
        EXPECT_EQ(fix.message, add.message);
        EXPECT_TRUE(TovikSettings::fixRules().isEmpty());
        TovikSettings::setDictionary({});
        EXPECT_EQ(SetRightCard::add(QStringLiteral("Norvale")).message,
                  std::optional(QStringLiteral("Added “Norvale” to your Dictionary")));
        EXPECT_EQ(TovikSettings::dictionary(), QStringList{QStringLiteral("Norvale")});
    });
}

TEST(SetRight, AnUnusableFixSaysWhy)
{
    TovikSettings::withDefaults([] {
        const struct {
            const char* heard;
            const char* wrote;
            const char* message;
        } cases[] = {
            {"...", "dots", "“...” has no letters or digits to fix."},
            {"teh", "   ", "There is nothing to write for “teh”."},
            {"the", "the", "“the” is already written that way."},
        };
        for (const auto& c : cases) {
            const SetRightCard::Outcome outcome = SetRightCard::fix(QString::fromUtf8(c.heard), QString::fromUtf8(c.wrote));
            EXPECT_FALSE(outcome.stored) << c.heard;
            EXPECT_EQ(outcome.message, std::optional(QString::fromUtf8(c.message))) << c.heard;
        }
        EXPECT_TRUE(TovikSettings::fixRules().isEmpty());
        EXPECT_TRUE(TovikSettings::dictionary().isEmpty());
    });
}

TEST(SetRight, RowsKeepFourCountedMoreThanTwice)
{
    InsightsDeep d;
    for (qint64 count : {3, 1, 8, 5, 4, 6})
        d.setRight.append({QStringLiteral("h%1").arg(count), QStringLiteral("w%1").arg(count), count});
    QList<qint64> kept;
    for (const InsightsSetRight& row : SetRightCard::rows(d))
        kept.append(row.count);
    EXPECT_EQ(kept, (QList<qint64>{3, 8, 5, 4}));
}
