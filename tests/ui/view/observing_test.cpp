#include <gtest/gtest.h>

#include <QObject>

#include "../support.h"
#include "ui/host/view_host.h"
#include "ui/layout/preferences.h"
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/observing.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

QImage wholePaint(ViewHost& host)
{
    QImage whole = makeSurface(host.image().size());
    paintTree(whole, host.placed(), host.devicePixelRatioF(), host.runtime(), Qt::transparent);
    return whole;
}

// A model whose listeners can be counted.
struct Model : QObject {
    int listeners() const { return receivers(SIGNAL(objectNameChanged(QString))); }
};

const PreferenceKey<std::vector<QString>>& raisedKey()
{
    static const PreferenceKey<std::vector<QString>> key({}, [](std::vector<QString>& value, const std::vector<QString>& next) {
        value.insert(value.end(), next.begin(), next.end());
    });
    return key;
}

// A window of two parts: a sidebar built from the root, and a page over a model of its own
// (its name), whose width may follow the name's length.
struct Window {
    Model model;
    int rootBuilds = 0;
    int sidebarBuilds = 0;
    int pageBuilds = 0;
    bool pageShown = true;
    bool widthFollowsName = false;
    // The page raises a layer over the window (as a modal) while its name says so.
    bool raises = false;

    View root()
    {
        ++rootBuilds;
        const View sidebar = Lazy([this](const LayoutContext&) {
            ++sidebarBuilds;
            return Text(u"Sidebar"_qs).frame(120, 300).background(ColorView(Color::hex(u"#223344"_qs)));
        });
        const View page = Observing(&model, &QObject::objectNameChanged, [this] {
            ++pageBuilds;
            const double width = widthFollowsName ? 20.0 * model.objectName().size() : 240.0;
            const View shown = Text(model.objectName()).frame(width, 300).background(ColorView(Color::hex(u"#EEDDCC"_qs))).id(u"page"_qs);
            if (!raises)
                return shown;
            const bool raised = model.objectName().startsWith(u"Raise"_qs);
            return preference(shown, raisedKey(), raised ? std::vector<QString>{model.objectName()} : std::vector<QString>{});
        }).id(u"observed"_qs);
        const View row = HStack(VAlign::Top, 0, {sidebar, pageShown ? page : EmptyView(), Spacer()});
        return overlayPreferenceValue<std::vector<QString>>(row, raisedKey(), [](const std::vector<QString>& raised, const GeometryProxy&) {
            return raised.empty() ? EmptyView() : Text(raised.back()).accessibilityLabel(u"Layer"_qs);
        });
    }
};

} // namespace

TEST(Observing, AModelsChangeBuildsAndLaysOutItsViewAloneAndPaintsAsAWholeFrameWould)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    Window w;
    w.model.setObjectName(u"First"_qs);
    ViewHost host([&] { return w.root(); });
    host.resize(500, 300);
    host.renderNow();
    const int roots = w.rootBuilds;
    const int sidebars = w.sidebarBuilds;

    w.model.setObjectName(u"Second"_qs);
    host.renderNow();
    EXPECT_EQ(w.rootBuilds, roots);
    EXPECT_EQ(w.sidebarBuilds, sidebars);
    EXPECT_EQ(w.pageBuilds, 2);
    EXPECT_TRUE(findAccessible(host.accessibilityTree(), u"Second"_qs));
    EXPECT_EQ(host.image(), wholePaint(host));
}

TEST(Observing, AChangeOfItsSizeLaysOutTheWholeRootAndAViewGoneNoLongerFollows)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    Window w;
    w.widthFollowsName = true;
    w.model.setObjectName(u"Short"_qs);
    ViewHost host([&] { return w.root(); });
    host.resize(500, 300);
    host.renderNow();
    const int roots = w.rootBuilds;

    w.model.setObjectName(u"Much longer"_qs);
    host.renderNow();
    EXPECT_GT(w.rootBuilds, roots);
    EXPECT_EQ(frameOf(host.placed(), u"page"_qs).width(), 220);
    EXPECT_EQ(host.image(), wholePaint(host));

    // One connection however often it is built; none once it has left the tree.
    EXPECT_EQ(w.model.listeners(), 1);
    w.pageShown = false;
    host.invalidate();
    host.renderNow();
    EXPECT_EQ(w.model.listeners(), 0);
}

// A page under a reader of what it passes up (a modal host): while it passes nothing, its change
// is laid out alone; the change that raises a layer lays out the whole root, which shows it.
TEST(Observing, AChangeThatPassesUpAValueReadAboveLaysOutTheWholeRoot)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    Window w;
    w.raises = true;
    w.model.setObjectName(u"Quiet"_qs);
    ViewHost host([&] { return w.root(); });
    host.resize(500, 300);
    host.renderNow();
    const int roots = w.rootBuilds;

    w.model.setObjectName(u"Still quiet"_qs);
    host.renderNow();
    EXPECT_EQ(w.rootBuilds, roots);

    w.model.setObjectName(u"Raised"_qs);
    host.renderNow();
    EXPECT_GT(w.rootBuilds, roots);
    EXPECT_TRUE(findAccessible(host.accessibilityTree(), u"Layer"_qs));
    EXPECT_EQ(host.image(), wholePaint(host));
}
