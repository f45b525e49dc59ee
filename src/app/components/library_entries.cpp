#include "app/components/library_entries.h"

#include "app/components/hover_actions.h"
#include "app/components/library_list.h"
#include "app/components/library_tabs.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View row(const LibraryEntry& entry, bool first, double height)
{
    return LibraryRow{
        .first = first,
        .selected = entry.selected,
        .minHeight = height,
        .actions = {HoverAction{SVGIcon::edit(), QStringLiteral("Edit"), std::nullopt, entry.edit},
                    HoverAction{SVGIcon::trash(), QStringLiteral("Delete"), std::nullopt, entry.remove}},
        .onToggle = entry.toggle,
        .label = entry.label,
        .content = entry.content,
    }
        .body();
}

} // namespace

View LibraryEntries::body() const
{
    if (ids.empty())
        return Text(emptyLine)
            .modifier(CalmBodyText{Calm::text3()})
            .fixedSize(false, true)
            .padding(Edge::Horizontal, 20)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    return LibraryList(ids, [entry = entry, height = rowHeight](int index) { return row(entry(index), index == 0, height); });
}

std::vector<View> LibraryTools::body() const
{
    if (selectedCount > 0)
        return {DeleteSelected(selectedCount, removeSelected)};
    const LibraryTools tools = *this;
    return {
        Lazy([tools](const LayoutContext&) {
            const auto searchTo = [set = tools.setSearching](bool on) { return animated([set, on] { set(on); }, Calm::quick()); };
            if (tools.searching())
                return LibrarySearch(tools.searchLabel, tools.query, searchTo(false));
            return LibraryTool(SVGIcon::search(), tools.searchLabel, std::nullopt, searchTo(true));
        }),
        Lazy([tools](const LayoutContext&) {
            return LibraryTool(SVGIcon::sort(), QStringLiteral("Sort"),
                               tools.alphabetical() ? QStringLiteral("A to Z") : QStringLiteral("Newest first"),
                               animated(tools.toggleOrder, Calm::quick()));
        }),
    };
}

} // namespace tovik::components
