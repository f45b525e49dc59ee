#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>

#include "../support.h"
#include "ui/host/view_host.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/lazy_stack.h"
#include "ui/layout/stack.h"
#include "ui/view/lazy.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

} // namespace

// A scroll view measured its content under one identity and placed it under another (its
// wheel handler's wrapping), so state kept by identity differed between the two: Home's
// list, which shows more rows once it appeared, was sized with 12 rows and placed with 60,
// and its heading landed 2,000 points above the window (and the rows over the stage card).
TEST(ScrollView, MeasuresItsContentUnderTheIdentityItPlacesIt)
{
    std::vector<QString> built;
    ViewHost host([&] {
        const View list = Lazy([&](const LayoutContext& ctx) {
            Runtime* rt = &ctx.runtime();
            built.push_back(ctx.identity());
            const QString key = ctx.identity() + QStringLiteral("#limit");
            const int limit = rt->state<int>(key, 3);
            View rows = LazyVStack(HAlign::Leading, 0, rowIds(limit),
                                   [](int) { return ColorView(Color::white()).frame(std::nullopt, 40); });
            if (limit < 30)
                rows = rows.onAppear([rt, key] {
                    rt->state<int>(key, 3) = 30;
                    rt->invalidate();
                });
            return VStack(HAlign::Leading, 8, {ColorView(Color::black()).frame(std::nullopt, 15).id(QStringLiteral("header")), rows});
        });
        return ScrollView(list);
    });
    host.resize(300, 200);
    for (int i = 0; i < 4; ++i) {
        host.renderNow();
        QCoreApplication::processEvents();
    }
    host.renderNow();
    EXPECT_DOUBLE_EQ(frameOf(host.placed(), QStringLiteral("header")).top(), 0);
    EXPECT_DOUBLE_EQ(frameOf(host.placed(), QStringLiteral("r0")).top(), 23);
    // One identity: the list's body is built once per pass, not once for its size and once for its place.
    std::sort(built.begin(), built.end());
    EXPECT_EQ(std::unique(built.begin(), built.end()) - built.begin(), 1);
}
