#include <gtest/gtest.h>

#include "../support.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// A flow layout: subviews left to right at their ideal sizes, wrapping to a new
// row when the next one would pass the proposed width.
class Flow final : public Layout {
public:
    explicit Flow(double spacing) : m_spacing(spacing) {}

    QSizeF sizeThatFits(const ProposedSize& p, std::vector<LayoutSubview>& subviews) const override
    {
        return arrange(p.width.value_or(kInfinity), subviews, nullptr);
    }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const override
    {
        arrange(bounds.width(), subviews, &bounds);
    }

private:
    QSizeF arrange(double width, std::vector<LayoutSubview>& subviews, const QRectF* bounds) const
    {
        double x = 0, y = 0, rowHeight = 0, widest = 0;
        for (LayoutSubview& s : subviews) {
            const QSizeF size = s.sizeThatFits(ProposedSize::unspecified());
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + m_spacing;
                rowHeight = 0;
            }
            if (bounds)
                s.place(bounds->topLeft() + QPointF(x, y), UnitPoint::topLeading(), ProposedSize::of(size));
            x += size.width() + m_spacing;
            widest = std::max(widest, x - m_spacing);
            rowHeight = std::max(rowHeight, size.height());
        }
        return {widest, y + rowHeight};
    }
    double m_spacing;
};

View chip(const QString& name, double w) { return ColorView(Color::white()).frame(w, 20).id(name); }

} // namespace

TEST(AdvancedLayout, CustomFlowLayoutWrapsRows)
{
    const View flow = CustomLayout(std::make_shared<Flow>(8), {chip(u"a"_qs, 60), chip(u"b"_qs, 60), chip(u"c"_qs, 60)});
    Runtime rt;
    EXPECT_EQ(rootSize(flow, ProposedSize::unspecified(), rt, Environment{}), QSizeF(196, 20)); // ideal: one row
    const Placed p = layoutRoot(flow.frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}), QRectF(0, 0, 140, 100), rt, Environment{});
    // Two rows, 48 high, centred in the 100-point height.
    EXPECT_EQ(frameOf(p, u"b"_qs), QRectF(68, 26, 60, 20));
    EXPECT_EQ(frameOf(p, u"c"_qs), QRectF(0, 54, 60, 20));
}

TEST(AdvancedLayout, FirstArrangementThatFits)
{
    const View fits = ViewThatFits({HStack(VAlign::Center, 0, {chip(u"wide1"_qs, 100), chip(u"wide2"_qs, 100)}),
                                    VStack(HAlign::Leading, 0, {chip(u"tall1"_qs, 100), chip(u"tall2"_qs, 100)})},
                                   true, false);
    Runtime rt;
    EXPECT_NE(find(layoutRoot(fits, QRectF(0, 0, 250, 100), rt, Environment{}), u"wide2"_qs), nullptr);
    const Placed narrow = layoutRoot(fits, QRectF(0, 0, 150, 100), rt, Environment{});
    EXPECT_EQ(find(narrow, u"wide2"_qs), nullptr);
    EXPECT_NE(find(narrow, u"tall2"_qs), nullptr);
}

// A frame at least as large as a view it does not show: the sizer counts on the axes where it is
// larger, is never placed (so neither drawn, hit nor read), and the content lies in the frame by
// the alignment.
TEST(AdvancedLayout, SizedAtLeastAsMeasuresItsSizerWithoutPlacingIt)
{
    const View sizer = VStack(HAlign::Leading, 0, {chip(u"row1"_qs, 80), chip(u"row2"_qs, 80)});
    const View sized = SizedAtLeastAs(chip(u"shown"_qs, 40).frame({.minHeight = 0, .idealHeight = 0, .maxHeight = kInfinity}),
                                      sizer, Alignment::top());
    Runtime rt;
    // Ideally the content is 40 x 0 and the sizer 80 x 40: the larger on each axis.
    EXPECT_EQ(rootSize(sized, ProposedSize::unspecified(), rt, Environment{}), QSizeF(80, 40));
    const Placed p = layoutRoot(sized.frame({.maxHeight = kInfinity, .alignment = Alignment::top()}), QRectF(0, 0, 100, 120), rt,
                                Environment{});
    EXPECT_EQ(find(p, u"row1"_qs), nullptr);
    EXPECT_EQ(find(p, u"row2"_qs), nullptr);
    // The content's frame takes the 120 points offered and is centred across the 80 the sizer
    // takes; the chip sits in the middle of it.
    EXPECT_EQ(frameOf(p, u"shown"_qs), QRectF(30, 50, 40, 20));
}

TEST(AdvancedLayout, PreferencesFlowUpInOrderAndAnchorsResolveElsewhere)
{
    // An ordered list, earlier siblings first.
    const PreferenceKey<QStringList> names({}, [](QStringList& v, const QStringList& next) { v += next; });
    QStringList seen;
    const View tree = onPreferenceChange<QStringList>(
        VStack(HAlign::Center, 0,
               {preference(ColorView(Color::white()).frame(10, 10), names, QStringList{u"first"_qs}),
                HStack(VAlign::Center, 0, {preference(ColorView(Color::white()).frame(10, 10), names, QStringList{u"second"_qs}),
                                           preference(ColorView(Color::white()).frame(10, 10), names, QStringList{u"third"_qs})})}),
        names, [&](const QStringList& v) { seen = v; });
    Runtime rt;
    layoutRoot(tree, QRectF(0, 0, 100, 100), rt, Environment{});
    EXPECT_EQ(seen, (QStringList{u"first"_qs, u"second"_qs, u"third"_qs}));

    // A bounds anchor set deep inside, resolved in the overlay's own space.
    const PreferenceKey<std::optional<Anchor>> marked(std::nullopt, [](std::optional<Anchor>& v, const std::optional<Anchor>& n) {
        if (n)
            v = n;
    });
    QRectF resolved;
    const View page =
        overlayPreferenceValue<std::optional<Anchor>>(
            VStack(HAlign::Leading, 10,
                   {ColorView(Color::white()).frame(50, 30),
                    anchorPreference<std::optional<Anchor>>(ColorView(Color::white()).frame(40, 20), marked,
                                                            [](const Anchor& a) { return std::optional<Anchor>(a); })})
                .padding(20),
            marked,
            [&](const std::optional<Anchor>& a, const GeometryProxy& proxy) {
                if (a)
                    resolved = proxy.resolve(*a);
                return EmptyView();
            });
    layoutRoot(page, QRectF(100, 100, 90, 100), rt, Environment{});
    EXPECT_EQ(resolved, QRectF(20, 60, 40, 20));
}

TEST(AdvancedLayout, GeometryReaderAndFrameReader)
{
    QSizeF offered;
    QRectF read;
    const View v = HStack(VAlign::Top, 0,
                          {ColorView(Color::white()).frame(100, 10),
                           GeometryReader([&](const GeometryProxy& g) {
                               offered = g.size;
                               return ColorView(Color::white()).frame(g.size.width() / 2, 5).readFrame([&](const QRectF& r) { read = r; });
                           })});
    Runtime rt;
    layoutRoot(v, QRectF(0, 0, 300, 50), rt, Environment{});
    EXPECT_EQ(offered, QSizeF(200, 50));
    EXPECT_EQ(read, QRectF(100, 0, 100, 5));
}
