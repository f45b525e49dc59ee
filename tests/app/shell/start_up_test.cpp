// The start-up's order: every step comes after the steps whose work it uses.
#include "app/shell/app_delegate.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(StartUp, EveryStepComesAfterWhatItNeeds)
{
    EXPECT_EQ(AppDelegate::misplacedStartUpStep(AppDelegate::startUpSteps()), std::nullopt);
}

TEST(StartUp, AStepOutOfPlaceIsNamed)
{
    using Step = AppDelegate::StartUpStep;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<QString> misplaced;
    };
    const Case cases[] = {
        {"in order", {{"desktop", {}, nullptr}, {"controller", {"desktop"}, nullptr}, {"warm-up", {"controller", "desktop"}, nullptr}},
         std::nullopt},
        {"before what it needs", {{"controller", {"desktop"}, nullptr}, {"desktop", {}, nullptr}},
         QStringLiteral("controller needs desktop before it")},
        {"a need no step makes", {{"desktop", {}, nullptr}, {"warm-up", {"engine"}, nullptr}},
         QStringLiteral("warm-up needs engine before it")},
        {"twice", {{"desktop", {}, nullptr}, {"desktop", {}, nullptr}}, QStringLiteral("desktop comes twice")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::misplacedStartUpStep(c.steps), c.misplaced) << c.name;
}

} // namespace
} // namespace tovik
