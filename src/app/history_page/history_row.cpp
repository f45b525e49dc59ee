#include "app/history_page/history_row.h"

#include "app/components/row_app_icon.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/history_page/command_mark.h"
#include "app/history_page/highlight.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <QLocale>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

struct RowFace {
    bool selected = false;
    View body(const ButtonConfiguration& button) const
    {
        const Color fill = selected ? Calm::selected() : button.isHovered ? Calm::hover() : Color::clear();
        return button.label.background(Shape::roundedRect(10).fill(fill)).animation(Calm::quick(), button.isHovered);
    }
};

} // namespace

QString rowPreview(const HistoryItem& item)
{
    if (!item.isCommand())
        return QString(item.text).replace(u'\n', u' ');
    return item.text;
}

QString rowPlace(const HistoryItem& item)
{
    if (std::optional<QString> place = placeName(item))
        return *place;
    return !item.isCommand() ? QStringLiteral("Dictation") : QStringLiteral("Command");
}

View HistoryRow(const HistoryRowSpec& spec)
{
    const HistoryItem& item = *spec.item;
    const bool command = item.isCommand();
    components::RowAppIcon icon;
    icon.size = 16;
    icon.bundleID = item.appBundleID;
    icon.appName = item.appName;
    icon.windowTitle = item.windowTitle;
    const QString time = QLocale().toString(createdAt(item).toLocalTime().time(), QLocale::ShortFormat);
    const View header = HStack(VAlign::Center, 8,
                               {
                                   icon.body(),
                                   Text(rowPlace(item)).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1),
                                   command ? CommandMark(10) : EmptyView(),
                                   Spacer(8),
                                   Text(time).font(Fonts::calmMono()).foregroundStyle(Calm::text3()).fixedSize(),
                               });
    const View preview = Text(Highlight::marked(rowPreview(item), spec.query))
                             .font(Fonts::calmBody())
                             .foregroundStyle(Calm::text1())
                             .modifier(CalmLineHeight{1.5, 16})
                             .lineLimit(2)
                             .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    View row = Button(spec.onSelect, VStack(HAlign::Leading, 4, {header, preview})
                                         .padding(16)
                                         .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                                         .contentShape(Shape::rect()))
                   .buttonStyle(RowFace{spec.selected})
                   .accessibilityElement(AccessibilityChildren::Combine)
                   .accessibilityIdentifier(itemID(item).key());
    return row.accessibilityAddTraits(spec.selected ? Trait::Selected : Trait::None);
}

} // namespace tovik
