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
    if (const auto* dictation = std::get_if<DictationRecord>(&item))
        return shownText(*dictation).replace(u'\n', u' ');
    return std::get<CommandRecord>(item).instruction.value_or(QString());
}

QString rowPlace(const HistoryItem& item)
{
    if (std::optional<QString> place = placeName(item))
        return *place;
    return std::holds_alternative<DictationRecord>(item) ? QStringLiteral("Dictation") : QStringLiteral("Command");
}

View HistoryRow(const HistoryRowSpec& spec)
{
    const HistoryItem& item = *spec.item;
    const bool command = std::holds_alternative<CommandRecord>(item);
    components::RowAppIcon icon;
    icon.size = 16;
    if (const auto* d = std::get_if<DictationRecord>(&item)) {
        icon.bundleID = d->appBundleID;
        icon.appName = d->appName;
        icon.windowTitle = d->windowTitle;
    } else {
        const auto& c = std::get<CommandRecord>(item);
        icon.bundleID = c.appBundleID;
        icon.appName = c.appName;
    }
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
