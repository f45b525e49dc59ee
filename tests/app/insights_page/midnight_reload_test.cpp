#include "../main_window/main_model_fixture.h"

#include "app/insights_page/insights_ui.h"
#include "core/concurrency/virtual_clock.h"

#include <QCoreApplication>

namespace tovik::test {
namespace {

// The window counts "today" from its last load, so it loads again at local midnight.
class MidnightReload : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        scoped.emplace(clock);
        loadComputed = [this](quint64) { ++loads; };
    }
    void TearDown() override
    {
        MainModelTest::TearDown();
        scoped.reset();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }
    VirtualClock clock;
    std::optional<ScopedClock> scoped;
    std::atomic<int> loads = 0;
};

TEST_F(MidnightReload, TheWindowLoadsAgainJustAfterMidnight)
{
    makeModel();
    ASSERT_TRUE(waitLoaded());
    const int before = loads;
    const double untilMidnight = secondsUntilNextDay(clock.now(), Calendar());
    advance(untilMidnight - 5);
    EXPECT_EQ(loads, before);
    advance(10);
    EXPECT_TRUE(waitUntil([&] { return loads > before; }));
}

} // namespace
} // namespace tovik::test
