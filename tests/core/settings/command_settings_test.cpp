#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "core/settings/tovik_settings.h"
#include "core/command/command_settings.h"

using namespace tovik;
namespace TS = tovik::TovikSettings;

TEST(CommandSettings, FreshStoreAndUnreadableValues)
{
    TS::withDefaults([] {
        const DefaultsStore store = TS::defaults();
        EXPECT_TRUE(TS::readScreen());
        EXPECT_EQ(TS::commandPersonalization(), CommandPersonalization::standard());
        EXPECT_EQ(TS::savedCommands(), SavedCommand::starters());
        EXPECT_FALSE(TS::commandFirstUseShown());
        EXPECT_EQ(TS::answerSpot(), AnswerSpot::right);
        EXPECT_TRUE(TS::answerPanelInsets().isEmpty());

        store.setString(QStringLiteral("commandReadScreen"), QStringLiteral("no"));
        EXPECT_TRUE(TS::readScreen());
        TS::setReadScreen(false);
        EXPECT_FALSE(TS::readScreen());
        EXPECT_FALSE(TS::readingScreen());
        TS::setReadScreen(true);
        TS::setContextAwareness(false);
        EXPECT_FALSE(TS::readingScreen());

        store.setString(QStringLiteral("commandAnswerSpot"), QStringLiteral("left"));
        EXPECT_EQ(TS::answerSpot(), AnswerSpot::right);
        TS::setAnswerSpot(AnswerSpot::abovePill);
        EXPECT_EQ(TS::answerSpot(), AnswerSpot::abovePill);
        EXPECT_EQ(displayName(AnswerSpot::abovePill), QStringLiteral("Above the pill"));

        store.setData(QStringLiteral("commandPersonalization"), "{not json");
        EXPECT_EQ(TS::commandPersonalization(), CommandPersonalization::standard());
        store.setData(QStringLiteral("commandPersonalization"), R"({"emoji":"sometimes"})");
        EXPECT_EQ(TS::commandPersonalization().emoji, CommandPersonalization::Emoji::sometimes);
        store.setData(QStringLiteral("savedCommands"), R"([{"id":"x"}])");
        EXPECT_EQ(TS::savedCommands(), SavedCommand::starters());
        const QList<SavedCommand> mine{{QStringLiteral("m"), QStringLiteral("Mine"), QStringLiteral("Do it."), false}};
        TS::setSavedCommands(mine);
        EXPECT_EQ(TS::savedCommands(), mine);

        TS::setAnswerPanelInsets({{QStringLiteral("0"), {12, 40}}});
        EXPECT_EQ(TS::answerPanelInsets().value(QStringLiteral("0")), (QList<double>{12, 40}));
        store.setObject(QStringLiteral("commandAnswerPanelInsets"), QJsonObject{{QStringLiteral("0"), QStringLiteral("x")}});
        EXPECT_TRUE(TS::answerPanelInsets().isEmpty());
    });
}
