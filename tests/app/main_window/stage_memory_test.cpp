#include "main_model_fixture.h"

#include "app/home/stage_memory.h"

namespace tovik::test {
namespace {

using StageMemoryTest = MainModelTest;

TEST_F(StageMemoryTest, TheBaselineGivesAnEarlierRevealItsEditionOnceAndEditionsNeverGoDown)
{
    makeModel();
    insert(dictation(5, 2500)); // past the first edition's 2,000 words
    model->reload();
    ASSERT_TRUE(waitLoaded());
    const DefaultsStore defaults = TovikSettings::defaults();

    StageMemory fresh(defaults);
    fresh.baselineEdition(*model); // never revealed: nothing
    EXPECT_EQ(fresh.seenEdition(), std::nullopt);

    defaults.setString(SettingKeys::revealedProfile, QStringLiteral("Architect"));
    fresh.baselineEdition(*model);
    EXPECT_EQ(fresh.seenEdition(), 1);
    EXPECT_EQ(defaults.integer(SettingKeys::profileSeenEdition), 1);
    fresh.markEditionSeen(4);
    fresh.markEditionSeen(2);
    fresh.baselineEdition(*model);
    EXPECT_EQ(StageMemory(defaults).seenEdition(), 4); // read back at creation

    // A dry run reads and writes none of its own keys.
    StageMemory dry(defaults, true);
    EXPECT_EQ(dry.seenEdition(), std::nullopt);
    dry.reveal(*model);
    EXPECT_EQ(dry.cardOpen(), StageMemory::Fold::profile());
    EXPECT_EQ(defaults.integer(SettingKeys::profileSeenEdition), 4);
    EXPECT_FALSE(defaults.contains(QStringLiteral("stage.profile.unlockedAt")));
}

TEST_F(StageMemoryTest, ARevealUnlocksTheProfileFoldKeepingItsLatersAndOpensItsCard)
{
    makeModel();
    const DefaultsStore defaults = TovikSettings::defaults();
    defaults.setInteger(QStringLiteral("stage.profile.laters"), 2);
    defaults.setBool(QStringLiteral("stage.profile.foldedAway"), true);
    StageMemory memory(defaults);
    memory.reveal(*model);
    const StageMemory::FoldState state = StageMemory(defaults).state(StageMemory::Fold::profile());
    EXPECT_TRUE(state.unlockedAt.has_value());
    EXPECT_FALSE(state.foldedAway);
    EXPECT_EQ(state.laters, 2);
    EXPECT_EQ(memory.cardOpen(), StageMemory::Fold::profile());
    ASSERT_TRUE(memory.playing().has_value());
    EXPECT_EQ(memory.playing()->first, StageMemory::Fold::profile());
    EXPECT_EQ(memory.seenEdition(), 0); // an empty history has reached no edition
}

} // namespace
} // namespace tovik::test
