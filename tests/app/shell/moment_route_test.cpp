#include "app/main_window/main_model_fixture.h"
#include "app/shell/moment_route.h"

namespace tovik::test {
namespace {

using MomentRouteTest = MainModelTest;

// Each moment leads to its page, and only once the load under way has published.
TEST_F(MomentRouteTest, EachMomentGoesToItsPageAfterTheLoad)
{
    const struct {
        const char* name;
        Moment moment;
        MainSection section;
        std::optional<QString> cabinetTab;
        std::optional<QString> insightsTab;
    } cases[] = {
        {"profile moved", Moment::profileMoved(5000), MainSection::home, {}, {}},
        {"book", Moment::book(Milestones::shelf().first()), MainSection::cabinet, QStringLiteral("Shelf"), {}},
        {"seals", Moment::seals(QStringList{Badges::all().first().id}), MainSection::cabinet, QStringLiteral("Seals"), {}},
        {"wrapped", Moment::wrapped(QDateTime::currentDateTimeUtc(), 100, 3), MainSection::cabinet, QStringLiteral("Timeline"), {}},
        {"profile ready", Moment::profileReady(), MainSection::insights, {}, QStringLiteral("Your voice")},
        {"update", Moment::update(7), MainSection::history, {}, {}},
    };
    for (const auto& c : cases) {
        MainModel& model = makeModel();
        ASSERT_TRUE(waitLoaded());
        model.setSection(MainSection::history);
        model.reload();
        MomentRoute::afterLoad(model, c.moment);
        EXPECT_EQ(model.section(), MainSection::history) << c.name << ": not before the load";
        ASSERT_TRUE(waitLoaded()) << c.name;
        EXPECT_EQ(model.section(), c.section) << c.name;
        const std::optional<QString> tab = c.section == MainSection::cabinet ? c.cabinetTab : c.insightsTab;
        EXPECT_EQ(model.route().tab(), tab) << c.name;
    }
}

} // namespace
} // namespace tovik::test
