#include "app/command_page/command_controls.h"
#include "app/command_page/command_page_model.h"
#include "app/command_page/command_page_sections.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/toast.h"
#include "app/design/typography.h"
#include "app/surfaces/card_panel.h"
#include "ui/draw/shape.h"
#include "ui/interact/hover_surface.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::CommandPageSections {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::CommandControls;

View savedHead(CommandModePageModel& page)
{
    return HStack(VAlign::Bottom, 24,
                  {
                      VStack(HAlign::Leading, 4,
                             {
                                 Text(QStringLiteral("Saved commands"))
                                     .font(Fonts::calmBodyBold())
                                     .foregroundStyle(Calm::text1())
                                     .accessibilityAddTraits(Trait::Header),
                                 Text(QStringLiteral("Name a command once, then say its name."))
                                     .font(Fonts::calmLabel())
                                     .foregroundStyle(Calm::text3()),
                             }),
                      Spacer(),
                      CalmButton({.title = QStringLiteral("Add command"),
                                  .icon = SVGIcon::plus(),
                                  .style = CalmButtonStyle::Secondary,
                                  .action = [&page] { page.addCommand(); }}),
                  });
}

namespace {

// A saved command's row: lit under the pointer, and its actions show while it is lit.
struct SavedRowFace {
    View actions;

    View body(const ButtonConfiguration& row) const
    {
        const bool active = row.isHovered;
        const Shape plate = Shape::roundedRect(12);
        return HStack(VAlign::Center, 16,
                      {
                          row.label,
                          // Hidden actions keep their room, so the text does not move as they fade in.
                          actions.opacity(active ? 1 : 0).allowsHitTesting(active),
                      })
            .padding(EdgeInsets{14, 12, 14, 12})
            .background(plate.fill(active ? Calm::hover() : Color::clear()))
            .padding(Edge::Horizontal, -12)
            .contentShape(Shape::rect())
            .animation(Calm::quick(), row.isHovered);
    }
};

} // namespace

View row(CommandModePageModel& page, const SavedCommand& command)
{
    const View actions = Lazy([&page, command](const LayoutContext& ctx) {
        const ShowToastAction toast = ctx.env().get(showToastKey());
        return HStack(VAlign::Center, 4,
                      {
                          RowAction({.icon = SVGIcon::edit(),
                                     .label = QStringLiteral("Edit"),
                                     .color = Calm::icon(),
                                     .action = [&page, command] { page.setEditing(command); }})
                              .accessibilityIdentifier(QStringLiteral("edit:") + command.id),
                          RowAction({.icon = SVGIcon::trash(),
                                     .label = QStringLiteral("Delete"),
                                     .color = Calm::danger(),
                                     .action = [&page, command, toast] { toast(page.remove(command)); }})
                              .accessibilityIdentifier(QStringLiteral("delete:") + command.id),
                      });
    });
    const View label = HStack(VAlign::Center, 16,
                              {
                                  CommandSpark(14, Calm::mintBright()),
                                  VStack(HAlign::Leading, 2,
                                         {
                                             Text(command.name).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()).lineLimit(1),
                                             Text(command.does)
                                                 .font(Fonts::calmLabel())
                                                 .foregroundStyle(Calm::text3())
                                                 .lineLimit(2)
                                                 .truncationMode(TruncationMode::Tail),
                                         })
                                      .accessibilityElement(AccessibilityChildren::Combine),
                                  Spacer(16),
                                  command.starter ? Text(QStringLiteral("Starter")).font(Fonts::calmCaption()).foregroundStyle(Calm::text3())
                                                  : EmptyView(),
                              });
    // Known by its command's name, as a screen reader reads it: a render lights the row by it.
    return HoverSurface(label, SavedRowFace{.actions = actions}, command.name);
}

View savedList(CommandModePageModel& page)
{
    if (page.saved().isEmpty())
        return Text(QStringLiteral("No saved commands yet. Add one, then say its name."))
            .font(Fonts::calmBody())
            .foregroundStyle(Calm::text3())
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
            .padding(Edge::Vertical, 20);
    return ForEach(page.saved(), [](const SavedCommand& c) { return c.id; },
                   [&page](const SavedCommand& c) { return row(page, c); });
}

} // namespace tovik::CommandPageSections
