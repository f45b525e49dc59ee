#include "controller_fixture.h"

#include "app/pipeline/app_notifications.h"
#include "app/practice/teach_steps.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TEST(TeachAttach, KeepsTheControllerWeaklyAndObservesSavedDictationsOnce)
{
    TeachSteps teach(TovikSettings::defaults());
    EXPECT_EQ(teach.controller(), nullptr);
    auto fixture = std::make_unique<ControllerFixture>();
    teach.attach(*fixture->controller);
    teach.attach(*fixture->controller); // a second attach does not observe twice
    EXPECT_EQ(teach.controller(), fixture->controller.get());

    fixture->dictate(speechLike());
    EXPECT_EQ(teach.savesSeen(), 1);
    AppNotifications::post(AppNotifications::commandSaved);
    EXPECT_EQ(teach.savesSeen(), 1);

    fixture.reset();
    EXPECT_EQ(teach.controller(), nullptr);
}

} // namespace
} // namespace tovik::test
