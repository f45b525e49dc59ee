#include "app/components/library_list.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/lazy_stack.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View card(View stack)
{
    const Shape shape = Shape::roundedRect(16);
    return stack.clipShape(shape).overlay(shape.strokeBorder(Calm::cardEdge(), 1));
}

} // namespace

View LibraryList(std::vector<View> rows)
{
    return card(VStack(HAlign::Center, 0, std::move(rows)));
}

View LibraryList(std::vector<QString> ids, std::function<View(int)> row)
{
    return card(LazyVStack(HAlign::Center, 0, std::move(ids), std::move(row)));
}

View SelectCircle(bool selected)
{
    const View mark = selected ? ZStack({Shape::circle().fill(Calm::mintBright()), CalmIcon(SVGIcon::check(), 12, 2.6).foregroundStyle(Calm::onMint())})
                               : Shape::circle().strokeBorder(Color::white(0.35), 1.5);
    return mark.frame(20, 20).accessibilityHidden(true);
}

View LibraryRow::body() const
{
    const LibraryRow row = *this;
    return Lazy([row](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        bool& hover = rt->state<bool>(ctx.identity() + QStringLiteral("#libraryRow"), false);
        const QString key = ctx.identity() + QStringLiteral("#libraryRow");
        // In a render any hover override lights every row.
        const bool live = hover || (ctx.env().isSnapshot && ctx.env().get(hoverQAKey()).has_value());
        const View label = HStack(VAlign::Center, 16,
                                  {
                                      SelectCircle(row.selected).opacity(row.selected || live ? 1 : 0),
                                      row.content,
                                      Spacer(0),
                                  })
                               .frame({.minHeight = row.minHeight})
                               .contentShape(Shape::rect());
        const std::function<void()> toggle = [rt, onToggle = row.onToggle] {
            if (onToggle)
                rt->withAnimation(Calm::quick(), onToggle);
        };
        const Color fill = row.selected ? Calm::selected() : live ? Color::white(0.04) : Calm::raised();
        View v = HStack(VAlign::Center, 16,
                        {
                            Button(toggle, label)
                                .accessibilityLabel(row.label)
                                .accessibilityValue(row.selected ? QStringLiteral("Selected") : QString()),
                            HoverActions(row.actions, live, std::nullopt),
                        })
                     .padding(Edge::Leading, 20)
                     .padding(Edge::Trailing, 16)
                     .background(ColorView(fill));
        if (!row.first)
            v = v.overlay(ColorView(Calm::hairline()).frame(std::nullopt, 1).allowsHitTesting(false), Alignment::top());
        return v
            .onHover([rt, key](bool inside) {
                rt->withAnimation(Calm::quick(), [&] { rt->state<bool>(key, false) = inside; });
            })
            .zIndex(live ? 1 : 0);
    });
}

View DeleteSelected(int count, std::function<void()> action)
{
    return CalmButton({.title = QStringLiteral("Delete ") + QString::number(count),
                       .icon = SVGIcon::trash(),
                       .style = CalmButtonStyle::Destructive,
                       .compact = true,
                       .action = std::move(action)});
}

} // namespace tovik::components
