#include <gtest/gtest.h>

#include "app/components/library_field.h"
#include "app/components/library_flow.h"
#include "app/design/calm.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::frameOf;
using tovik::ui::test::near;
namespace Calm = tovik::design::Calm;

namespace {

View flowOf(const std::vector<QSizeF>& sizes, double spacing = 10, double lineSpacing = 8)
{
    std::vector<View> children;
    for (size_t i = 0; i < sizes.size(); ++i)
        children.push_back(ColorView(Color::white()).frame(sizes[i].width(), sizes[i].height()).id(QStringLiteral("c%1").arg(i)));
    return Flow(spacing, lineSpacing, std::move(children));
}

} // namespace

TEST(LibraryFlow, ArrangesForGivenWidths)
{
    struct Case {
        const char* name;
        std::vector<QSizeF> sizes;
        std::optional<double> width;
        QSizeF reported;
        std::vector<QPointF> origins;
    };
    // clang-format off
    const Case cases[] = {
        {"empty",             {}, 200.0, {200, 0}, {}},
        {"empty, no width",   {}, std::nullopt, {0, 0}, {}},
        {"exact fit stays",   {{95, 20}, {95, 20}}, 200.0, {200, 20}, {{0, 0}, {105, 0}}},
        {"one more wraps",    {{95, 20}, {96, 20}}, 200.0, {200, 48}, {{0, 0}, {0, 28}}},
        {"too wide alone",    {{50, 20}, {300, 20}, {50, 20}}, 200.0, {200, 76}, {{0, 0}, {0, 28}, {0, 56}}},
        {"no width: one line", {{50, 20}, {300, 30}, {50, 20}}, std::nullopt, {420, 30}, {{0, 5}, {60, 0}, {370, 5}}},
        {"20, 30, 20 lines",  {{150, 20}, {150, 30}, {150, 20}}, 200.0, {200, 86}, {{0, 0}, {0, 28}, {0, 66}}},
        {"centred in line",   {{50, 10}, {50, 30}}, 200.0, {200, 30}, {{0, 10}, {60, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const View flow = flowOf(c.sizes);
        Runtime rt;
        const QSizeF size = rootSize(flow, {c.width, std::nullopt}, rt, Environment{});
        EXPECT_EQ(size, c.reported) << c.name;
        const Placed root = layoutRoot(flow.frame({.alignment = Alignment::topLeading()}), QRectF(QPointF(0, 0), size), rt, Environment{});
        for (size_t i = 0; i < c.origins.size(); ++i)
            EXPECT_EQ(frameOf(root, QStringLiteral("c%1").arg(i)).topLeft(), c.origins[i]) << c.name << " child " << i;
    }
}

TEST(LibraryField, CaptionPlaceholderAndFocusedLook)
{
    auto sizeOf = [](const LibraryField& f) {
        Runtime rt;
        return rootSize(f.body(), {300.0, std::nullopt}, rt, RenderOptions::snapshotEnvironment());
    };
    LibraryField bare{std::nullopt, QStringLiteral("Word"), Binding<QString>::constant({}), 44};
    EXPECT_EQ(sizeOf(bare).height(), 44) << "no caption row and no gap";
    LibraryField captioned = bare;
    captioned.label = QStringLiteral("Word");
    EXPECT_GT(sizeOf(captioned).height(), 44 + 6);

    // In a render qaFocused draws the mint 1.5-point border; otherwise the field edge.
    for (bool focused : {false, true}) {
        LibraryField f = bare;
        f.qaFocused = focused;
        RenderOptions o;
        o.size = ProposedSize{300.0, std::nullopt};
        o.background = Qt::black;
        const QImage image = renderImage(f.body().colorScheme(ColorScheme::Dark), o);
        const QColor edge = at(image, 150, 0.5);
        const QColor mint = Calm::mint().resolve(ColorScheme::Dark);
        EXPECT_EQ(near(edge, mint, 20), focused);
        EXPECT_TRUE(near(at(image, 150, 1.25), focused ? mint : Calm::field().resolve(ColorScheme::Dark), 25)) << focused;
    }
}
