#include "app/history_page/command_detail.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/history_page/command_mark.h"
#include "app/history_page/history_texts.h"
#include "ui/view/selectable_text.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View bodyText(const QString& text, const Color& color)
{
    return SelectableText(text)
        .modifier(CalmBodyText{color})
        .fixedSize(false, true)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

View block(const QString& title, View content)
{
    return VStack(HAlign::Leading, 8,
                  {
                      Text(title).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text3()),
                      content,
                  })
        .padding(Edge::Top, 32);
}

View result(const CommandRecord& record)
{
    if (CommandTexts::finished(record))
        return bodyText(CommandTexts::writtenText(record), Calm::text1());
    return Text(CommandTexts::notFinishedText(record)).font(Fonts::calmBody()).foregroundStyle(Calm::text3());
}

bool whatHappenedForm(const CommandRecord& record)
{
    return record.couldntTellSelection() && record.wroteAtCursor();
}

} // namespace

QStringList commandBlockTitles(const CommandRecord& record)
{
    if (whatHappenedForm(record))
        return {QStringLiteral("What happened")};
    if (record.wroteAtCursor())
        return {QStringLiteral("What Tovik wrote")};
    const bool added = record.insertionMode && record.insertionMode->startsWith(QStringLiteral("added-"));
    return {added ? QStringLiteral("Your text") : QStringLiteral("Before"),
            added ? QStringLiteral("What Tovik added after it") : QStringLiteral("After")};
}

View CommandDetailView(const CommandRecord& record, std::function<void(const QString&)> paste)
{
    const QStringList titles = commandBlockTitles(record);
    std::vector<View> body;
    if (whatHappenedForm(record)) {
        body.push_back(block(titles[0], bodyText(CommandTexts::whatHappened(record), Calm::text2())));
    } else if (titles.size() == 1) {
        body.push_back(block(titles[0], result(record)));
    } else {
        const QString selection = CommandRecord::kept(record.selectedText).value_or(QString()).trimmed();
        body.push_back(block(titles[0], bodyText(selection, Calm::text2())));
        body.push_back(block(titles[1], result(record)));
    }

    const QString written = CommandTexts::writtenText(record);
    const View copy = CommandTexts::finished(record)
                          ? Button([paste, written] { if (paste) paste(written); },
                                   Text(QStringLiteral("Copy"))
                                       .font(Fonts::calmBodyMedium())
                                       .foregroundStyle(Calm::onMint())
                                       .padding(EdgeInsets{6, 16, 6, 16})
                                       .background(Shape::roundedRect(8).fill(Calm::mint())))
                                .buttonStyle(PressStyle{})
                                .accessibilityLabel(QStringLiteral("Copy"))
                          : EmptyView();
    std::vector<View> children = {
        Text(CommandTexts::whereLine(record)).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1),
        HStack(VAlign::Center, 8,
               {
                   CommandMark(12),
                   Text(QStringLiteral("Command Mode")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text2()),
                   Spacer(),
                   copy,
               })
            .frame({.minHeight = 36})
            .padding(Edge::Top, 16),
        bodyText(QStringLiteral("\u201C") + record.instruction.value_or(QString()) + QStringLiteral("\u201D"), Calm::text1())
            .font(Fonts::calmBodyMedium())
            .padding(Edge::Top, 32),
    };
    for (View& b : body)
        children.push_back(std::move(b));
    children.push_back(Text(CommandTexts::outcome(record))
                           .font(Fonts::calmCaption())
                           .foregroundStyle(Calm::text3())
                           .padding(Edge::Top, 48));
    if (HistoryTexts::developerDetails())
        children.push_back(SelectableText(CommandTexts::developerLine(record))
                               .font(Fonts::calmCaption())
                               .foregroundStyle(Calm::text3())
                               .padding(Edge::Top, 8));
    return PageScroll(VStack(HAlign::Leading, 0, std::move(children))
                          .frame({.maxWidth = 600, .alignment = Alignment::leading()})
                          .padding(EdgeInsets{32, 48, 32, 48})
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}));
}

} // namespace tovik
