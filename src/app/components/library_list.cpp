#include "app/components/library_list.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/hover_surface.h"
#include "ui/layout/lazy_stack.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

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
                               : Shape::circle().strokeBorder(Calm::checkRing(), 1.5);
    return mark.frame(20, 20).accessibilityHidden(true);
}

namespace {

// A library row's surface: lit under the pointer, showing its select circle and its actions
// while lit.
struct LibraryRowFace {
    LibraryRow row;

    View body(const ButtonConfiguration& surface) const
    {
        const bool live = surface.isHovered;
        const View label = HStack(VAlign::Center, 16,
                                  {
                                      SelectCircle(row.selected).opacity(row.selected || live ? 1 : 0),
                                      row.content,
                                      Spacer(0),
                                  })
                               .frame({.minHeight = row.minHeight})
                               .contentShape(Shape::rect());
        const Color fill = row.selected ? Calm::selected() : live ? Calm::rowHover() : Calm::raised();
        View v = HStack(VAlign::Center, 16,
                        {
                            Button(row.onToggle ? animated(row.onToggle, Calm::quick()) : [] {}, label)
                                .accessibilityLabel(row.label)
                                .accessibilityValue(row.selected ? QStringLiteral("Selected") : QString()),
                            HoverActions(row.actions, live, std::nullopt),
                        })
                     .padding(Edge::Leading, 20)
                     .padding(Edge::Trailing, 16)
                     .background(ColorView(fill));
        if (!row.first)
            v = v.overlay(ColorView(Calm::hairline()).frame(std::nullopt, 1).allowsHitTesting(false), Alignment::top());
        return v.animation(Calm::quick(), surface.isHovered).zIndex(live ? 1 : 0);
    }
};

} // namespace

View LibraryRow::body() const
{
    // A render lights the row by its label, as the accessibility tree knows it.
    return HoverSurface(EmptyView(), LibraryRowFace{*this}, label);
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
