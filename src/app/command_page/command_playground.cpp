#include "app/command_page/command_controls.h"
#include "app/command_page/command_page_model.h"
#include "app/command_page/command_page_sections.h"
#include "app/design/calm.h"
#include "app/design/text_marks.h"
#include "app/design/typography.h"
#include "app/surfaces/card_panel.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QVariant>

namespace tovik::CommandPageSections {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::CommandControls;

namespace {

View body(const QString& text, const Color& color)
{
    return Text(text).modifier(CalmBodyText{color}).fixedSize(false, true);
}

View quiet(const QString& text)
{
    return Text(text).font(Fonts::calmLabel()).foregroundStyle(Calm::text3()).fixedSize();
}

QString quoted(const QString& text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

View sampleCard(CommandModePageModel& page)
{
    const bool selected = page.mode() == TryMode::selected;
    const std::vector<std::pair<TryMode, QString>> modes = {{TryMode::selected, QStringLiteral("Text selected")},
                                                            {TryMode::nothing, QStringLiteral("Nothing selected")}};
    return VStack(HAlign::Leading, 12,
                  {
                      HStack(VAlign::Center, 8,
                             {
                                 Text(Playground::sampleHeader()).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                                 Spacer(),
                                 Segments<TryMode>(modes,
                                                   {[&page] { return page.mode(); }, [&page](const TryMode& m) { page.setMode(m); }},
                                                   10),
                             }),
                      body(Playground::sampleText(), Calm::text1())
                          .background(Shape::roundedRect(4).fill(selected ? Color(design::TextMarks::selection)
                                                                          : Color::clear())),
                  })
        .padding(EdgeInsets{20, 24, 20, 24})
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .modifier(Card{Calm::raised(), Calm::cardEdge()});
}

View phraseRow(CommandModePageModel& page)
{
    const struct {
        Phrase phrase;
        const char16_t* title;
    } chips[] = {{Phrase::reply, u"Reply to this"}, {Phrase::summary, u"Summarize this"}, {Phrase::translate, u"Translate to Spanish"}};
    std::vector<View> row{quiet(QStringLiteral("Say")).padding(Edge::Trailing, 4)};
    for (const auto& chip : chips) {
        const Phrase phrase = chip.phrase;
        row.push_back(PhraseChip({.title = quoted(QString::fromUtf16(chip.title)),
                                  .on = page.phrase() == phrase,
                                  .action = [&page, phrase] { page.setPhrase(phrase); }}));
    }
    return HStack(VAlign::Center, 8, std::move(row));
}

View reworkRow(CommandModePageModel& page)
{
    using R = CommandModePageModel::Rework;
    const struct {
        R change;
        const char16_t* title;
    } chips[] = {{R::shorter, u"Shorter"}, {R::moreFormal, u"More formal"}, {R::inSpanish, u"In Spanish"}};
    std::vector<View> row{quiet(QStringLiteral("Then say another change")).padding(Edge::Trailing, 4)};
    for (const auto& chip : chips) {
        const R change = chip.change;
        row.push_back(PhraseChip({.title = quoted(QString::fromUtf16(chip.title)),
                                  .dashed = true,
                                  .action = [&page, change] { page.rework(change); }}));
    }
    row.push_back(Text(QStringLiteral("It reworks this answer. Undo puts your words back."))
                      .font(Fonts::calmCaption())
                      .foregroundStyle(Calm::text3())
                      .fixedSize(false, true)
                      .padding(Edge::Leading, 8));
    return HStack(VAlign::Center, 8, std::move(row));
}

View hintsRow()
{
    const QString key = CommandModePageModel::keyName();
    return HStack(VAlign::Center, 24,
                  {
                      HStack(VAlign::Center, 6, {KeyCap(QStringLiteral("esc")), quiet(QStringLiteral("cancels"))}),
                      HStack(VAlign::Center, 6,
                             {quiet(QStringLiteral("Press")), KeyCap(key), KeyCap(QStringLiteral("control")),
                              quiet(QStringLiteral("twice to talk hands free"))}),
                      Text(QStringLiteral("No text field? The answer opens by the pill, with Copy"))
                          .foregroundStyle(Calm::text3())
                          .fixedSize(false, true),
                  })
        .font(Fonts::calmLabel())
        .padding(Edge::Top, 4);
}

} // namespace

View answerWell(const CommandModePageModel& page)
{
    const bool blocked = page.blocked();
    const Playground::Answer answer = page.answer();
    std::vector<View> items{
        HStack(VAlign::Center, 8,
               {
                   CommandSpark(14, Calm::mintBright()),
                   Text(blocked ? QStringLiteral("Nothing to work with") : answer.where_)
                       .font(Fonts::calmCaptionMedium())
                       .foregroundStyle(Calm::mintText()),
               }),
    };
    if (blocked) {
        items.push_back(body(CommandModePageModel::contextAwareness()
                                 ? QStringLiteral("Nothing is selected and Read the screen is off, so Tovik has nothing to "
                                                  "answer. Select the email, or turn Read the screen on below.")
                                 : QStringLiteral("Nothing is selected and Context awareness is off, so Tovik can\u2019t "
                                                  "read the screen. Select the email, or turn Context awareness on in Settings."),
                             Calm::text2()));
    } else {
        items.push_back(HStack(VAlign::FirstTextBaseline, 4,
                               {
                                   body(answer.text, Calm::text1()).animation(Calm::quick(), QVariant(answer.text)),
                                   answer.emoji ? CalmIcon(smileIcon(), 16, 1.6)
                                                      .foregroundStyle(Calm::text2())
                                                      .offset(0, 3)
                                                      .accessibilityLabel(QStringLiteral("With emoji"))
                                                : EmptyView(),
                               }));
        if (answer.sign)
            items.push_back(Text(*answer.sign).font(Fonts::calmBody()).foregroundStyle(Calm::text1()));
        items.push_back(Text(answer.meta).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).fixedSize(false, true));
    }
    return VStack(HAlign::Leading, 12, std::move(items))
        .padding(EdgeInsets{20, 24, 20, 24})
        .frame({.maxWidth = kInfinity, .minHeight = 180, .alignment = Alignment::topLeading()})
        .modifier(Card{Calm::well(), Calm::hairline()});
}

View playground(CommandModePageModel& page)
{
    return VStack(HAlign::Leading, 16,
                  {
                      Text(QStringLiteral("Try it here")).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                      sampleCard(page),
                      phraseRow(page),
                      answerWell(page),
                      page.blocked() ? EmptyView() : reworkRow(page),
                      hintsRow(),
                  });
}

} // namespace tovik::CommandPageSections
