#include "app/command_page/command_controls.h"
#include "app/command_page/command_page_model.h"
#include "app/command_page/command_page_sections.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "ui/text/text_view.h"

namespace tovik::CommandPageSections {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::CommandControls;
using P = CommandPersonalization;

namespace {

View label(const QString& text, bool lit)
{
    return Text(text).font(Fonts::calmLabelMedium()).foregroundStyle(lit ? Calm::mintText() : Calm::text1());
}

template <typename T>
std::vector<std::pair<T, QString>> labelled(const QList<T>& cases)
{
    std::vector<std::pair<T, QString>> out;
    for (const T& value : cases)
        out.emplace_back(value, P::label(value));
    return out;
}

View block(const QString& title, bool lit, View control)
{
    return VStack(HAlign::Leading, 6, {label(title, lit), control});
}

View tones(CommandModePageModel& page, bool lit)
{
    std::vector<View> rows{
        Text(QStringLiteral("Tone, by where you are")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text3()),
    };
    // The playground's sample is an e-mail: only that row can light.
    for (const P::Place place : P::allPlaces())
        rows.push_back(block(P::label(place), lit && place == P::Place::email,
                             Segments<P::Tone>(labelled(P::allTones()),
                                               {[&page, place] { return page.prefs().tone(place); },
                                                [&page, place](const P::Tone& t) { page.setTone(place, t); }},
                                               9)));
    return VStack(HAlign::Leading, 8, std::move(rows));
}

} // namespace

View shapes(CommandModePageModel& page)
{
    const Playground::Uses uses = page.uses();
    const std::vector<std::pair<QString, QString>> languages = {
        {QString(), QStringLiteral("Same")},
        {QStringLiteral("English"), QStringLiteral("English")},
        {QStringLiteral("Spanish"), QStringLiteral("Spanish")},
    };
    return VStack(HAlign::Leading, 0,
                  {
                      VStack(HAlign::Leading, 4,
                             {
                                 Text(QStringLiteral("Shapes every answer")).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                                 Text(QStringLiteral("What changes this answer lights up."))
                                     .font(Fonts::calmCaption())
                                     .foregroundStyle(Calm::text3()),
                             })
                          .padding(Edge::Bottom, 20),
                      VStack(HAlign::Leading, 20,
                             {
                                 tones(page, uses.tone),
                                 block(QStringLiteral("Answer length"), uses.length,
                                       Segments<P::Length>(labelled(P::allLengths()),
                                                           {[&page] { return page.prefs().length; },
                                                            [&page](const P::Length& l) { page.setLength(l); }},
                                                           9)),
                                 block(QStringLiteral("Reply language"), uses.language,
                                       Segments<QString>(languages,
                                                         {[&page] { return page.prefs().replyLanguage.value_or(QString()); },
                                                          [&page](const QString& l) { page.setReplyLanguage(l); }},
                                                         9)),
                                 block(QStringLiteral("Emoji"), uses.emoji,
                                       Segments<P::Emoji>(labelled(P::allEmoji()),
                                                          {[&page] { return page.prefs().emoji; },
                                                           [&page](const P::Emoji& e) { page.setEmoji(e); }},
                                                          12)),
                                 VStack(HAlign::Leading, 6,
                                        {
                                            label(QStringLiteral("About me"), uses.about),
                                            AboutField({[&page] { return page.prefs().aboutMe; },
                                                        [&page](const QString& t) { page.setAboutMe(t); }}),
                                            Text(QStringLiteral("Your role and how you sign off. Used when Tovik writes for you."))
                                                .font(Fonts::calmCaption())
                                                .foregroundStyle(Calm::text3())
                                                .fixedSize(false, true),
                                        }),
                             }),
                  });
}

} // namespace tovik::CommandPageSections
