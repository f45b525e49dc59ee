#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include "../support.h"
#include "ui/draw/shape.h"
#include "ui/host/view_host.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/view/local_state.h"
#include "ui/view/popup.h"
#include "ui/render/fast_paths.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

QImage wholePaint(ViewHost& host)
{
    QImage whole = makeSurface(host.image().size());
    paintTree(whole, host.placed(), host.devicePixelRatioF(), host.runtime(), Qt::transparent);
    return whole;
}

const PreferenceKey<int>& countKey()
{
    static const PreferenceKey<int> key(0, [](int& value, const int& next) { value += next; });
    return key;
}

// A scrolled page under a reader of a key of its own: a row of swatches lit by the pointer
// (local state), a counter kept in ordinary state beside them, and a shadowed, scaled card.
struct Page {
    int builds = 0;
    bool growOnHover = false;
    bool passCountOnHover = false;
    std::optional<Binding<int>> counter;

    View swatches()
    {
        return WithLocalState<std::optional<int>>(std::nullopt, [this](Binding<std::optional<int>> lit) {
            std::vector<View> row;
            for (int i = 0; i < 4; ++i) {
                const bool on = lit() == i;
                View swatch = Shape::roundedRect(6)
                                  .fill(on ? Color::hex(u"#E8B04B"_qs) : Color::hex(u"#2A3B4C"_qs))
                                  .frame(40, on && growOnHover ? 60 : 40)
                                  .onHover([lit, i](bool in) {
                                      if (in)
                                          lit.set(i);
                                      else if (lit() == i)
                                          lit.set(std::nullopt);
                                  })
                                  .modifier(Popup::tooltip(on, Text(u"Tip"_qs)));
                if (on && passCountOnHover)
                    swatch = preference(swatch, countKey(), 1);
                row.push_back(swatch.id(QStringLiteral("swatch%1").arg(i)));
            }
            return HStack(VAlign::Top, 10, std::move(row));
        });
    }

    View root()
    {
        ++builds;
        const View counted = WithState<int>(0, [this](Binding<int> n) {
            counter = n;
            return Text(QStringLiteral("Count %1").arg(n())).font(Font::system(14));
        });
        const View content = VStack(HAlign::Leading, 16,
                                    {
                                        counted,
                                        swatches().padding(12).background(Shape::roundedRect(10).fill(Color::hex(u"#1E2630"_qs))).shadow(
                                            Color::black(0.5), 10, 0, 4),
                                        ColorView(Color::hex(u"#22C99A"_qs)).frame(80, 30).scaleEffect(1.5),
                                        Spacer(600),
                                    })
                                 .padding(20);
        return onPreferenceChange<int>(ScrollView(content).background(ColorView(Color::hex(u"#10151B"_qs))), countKey(),
                                       [](const int&) {});
    }
};

} // namespace

TEST(LocalState, AHoverLaysOutAndPaintsItsViewAloneAndKeepsTheRest)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    Page page;
    ViewHost host([&] { return page.root(); });
    host.resize(400, 500);
    host.renderNow();
    ASSERT_TRUE(page.counter);
    page.counter->set(3);
    host.renderNow();
    const int builds = page.builds;

    const QImage unlit = host.image();
    for (int i : {1, 2}) {
        host.pointerMove(frameOf(host.placed(), QStringLiteral("swatch%1").arg(i)).center());
        host.renderNow();
        EXPECT_EQ(page.builds, builds) << "the root was built again for a hover";
        EXPECT_EQ(host.image(), wholePaint(host));
        ASSERT_EQ(popupsIn(host.placed()).size(), 4u);
        for (const PresentedPopup& p : popupsIn(host.placed()))
            EXPECT_EQ(p.popup.isPresented, p.identity.contains(QStringLiteral("swatch%1").arg(i))) << p.identity.toStdString();
    }
    EXPECT_NE(host.image(), unlit);
    host.pointerLeave();
    host.renderNow();
    EXPECT_EQ(host.image(), unlit);

    // The state outside the swatches outlived those passes; a whole pass sees it and the light.
    host.pointerMove(frameOf(host.placed(), u"swatch0"_qs).center());
    host.invalidate();
    host.renderNow();
    EXPECT_GT(page.builds, builds);
    EXPECT_TRUE(findAccessible(host.accessibilityTree(), u"Count 3"_qs));
    EXPECT_EQ(host.image(), wholePaint(host));
}

TEST(LocalState, AChangeThatMovesItsViewOrPassesUpWhatIsReadAboveLaysOutTheWholeRoot)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    for (const bool grow : {true, false}) {
        Page page;
        page.growOnHover = grow;
        page.passCountOnHover = !grow;
        ViewHost host([&] { return page.root(); });
        host.resize(400, 500);
        host.renderNow();
        const int builds = page.builds;
        host.pointerMove(frameOf(host.placed(), u"swatch1"_qs).center());
        host.renderNow();
        EXPECT_GT(page.builds, builds) << "grow " << grow;
        // As a fresh host lays it out with the same swatch lit.
        EXPECT_EQ(frameOf(host.placed(), u"swatch1"_qs).height(), grow ? 60 : 40);
        EXPECT_EQ(host.image(), wholePaint(host)) << "grow " << grow;
    }
}

TEST(LocalState, AWholeFrameBeforeALocalOneIsPaintedStartsFromWhatItChanged)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    FastPathScope split(FastPath::splitFrames, true);
    Page page;
    ViewHost host([&] { return page.root(); });
    host.setSplitFrames(true);
    host.resize(400, 500);
    host.show();
    for (int i = 0; i < 200 && host.image().isNull(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_FALSE(host.image().isNull());
    ASSERT_TRUE(page.counter);

    // The hover's frame waits for its paint when a change elsewhere lays out the whole root.
    host.pointerMove(frameOf(host.placed(), u"swatch2"_qs).center());
    host.repaint();
    ASSERT_TRUE(host.framePending());
    page.counter->set(5);
    host.renderNow();
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_FALSE(host.framePending());
    EXPECT_EQ(host.image(), wholePaint(host));
}
