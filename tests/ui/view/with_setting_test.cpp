#include <gtest/gtest.h>

#include <thread>

#include "support/test_support.h"
#include "ui/render/offscreen.h"
#include "ui/view/with_setting.h"

using namespace tovik;
using namespace tovik::ui;

namespace {

// One root view over a setting in a runtime of its own, counting the redraws it asks for.
template <class Setting>
struct Bound {
    using T = typename Setting::Value;

    explicit Bound(const Setting& setting)
        : root(WithSetting(setting, std::function<View(Binding<T>)>([this](Binding<T> b) {
              binding = b;
              shown = b();
              return ColorView(Color::white()).frame(10, 10);
          })))
    {
        runtime = std::make_unique<Runtime>();
        runtime->setInvalidateHandler([this] { ++redraws; });
    }
    void pass() { layoutRoot(root, QRectF(0, 0, 100, 100), *runtime, RenderOptions::snapshotEnvironment()); }

    View root;
    std::unique_ptr<Runtime> runtime;
    std::optional<Binding<T>> binding;
    std::optional<T> shown;
    int redraws = 0;
};

} // namespace

TEST(WithSetting, RedrawsOnItsOwnWhoeverChangesTheSetting)
{
    TovikSettings::setSoundsEnabled(true);
    Bound view(TovikSettings::soundsEnabled);
    view.pass();
    EXPECT_EQ(view.shown, true);

    // Another part of the program.
    TovikSettings::setSoundsEnabled(false);
    EXPECT_EQ(view.redraws, 1);
    view.pass();
    EXPECT_EQ(view.shown, false);

    // The view's own control writes through its binding.
    view.binding->set(true);
    EXPECT_TRUE(TovikSettings::soundsEnabled());
    EXPECT_EQ(view.redraws, 2);

    // Another thread: the redraw is asked for on the main thread.
    std::thread([] { TovikSettings::setSoundsEnabled(false); }).join();
    EXPECT_TRUE(test::waitUntil([&] { return view.redraws == 3; }));

    // Nothing is asked of a runtime that is gone.
    view.runtime.reset();
    TovikSettings::setSoundsEnabled(true);
}

TEST(WithSetting, ADerivedSettingFollowsEveryKeyItReadsAndIgnoresWrites)
{
    TovikSettings::setContextAwareness(true);
    TovikSettings::setNoticeCorrections(true);
    Bound view(TovikSettings::noticingCorrections);
    view.pass();
    EXPECT_EQ(view.shown, true);

    TovikSettings::setContextAwareness(false);
    EXPECT_EQ(view.redraws, 1);
    view.pass();
    EXPECT_EQ(view.shown, false);

    view.binding->set(true);
    EXPECT_FALSE(TovikSettings::noticingCorrections());
    EXPECT_EQ(view.redraws, 1);
}

TEST(WithSetting, AViewThatLeavesTheTreeNoLongerFollows)
{
    Runtime runtime;
    int redraws = 0;
    runtime.setInvalidateHandler([&] { ++redraws; });
    auto pass = [&](bool shown) {
        const View root = shown ? WithSetting(TovikSettings::keepAudio, [](Binding<bool>) { return ColorView(Color::white()); })
                                : ColorView(Color::black());
        layoutRoot(root, QRectF(0, 0, 100, 100), runtime, RenderOptions::snapshotEnvironment());
    };
    pass(true);
    TovikSettings::setKeepAudio(!TovikSettings::keepAudio());
    EXPECT_EQ(redraws, 1);

    pass(false);
    TovikSettings::setKeepAudio(!TovikSettings::keepAudio());
    EXPECT_EQ(redraws, 1);
}
