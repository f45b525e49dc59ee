#include "app/render/scaffold_demo.h"

#include "app/components/hover_actions.h"
#include "app/components/modal_card.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/modal_actions.h"
#include "app/design/svg_icon.h"
#include "app/design/toast.h"
#include "app/main_window/main_model.h"
#include "app/main_window/sidebar.h"
#include "app/scenario/render_scenario.h"
#include "core/insights/profile_schedule.h"
#include "core/update/updater.h"
#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QLocale>
#include <algorithm>

namespace tovik::render {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

std::vector<components::HoverAction> rowActions()
{
    using components::HoverAction;
    using components::HoverMenuItem;
    const auto none = [] {};
    return {
        {SVGIcon::play(), QStringLiteral("Play audio"), std::nullopt, none},
        {SVGIcon::copy(), QStringLiteral("Copy text"), std::nullopt, none},
        {SVGIcon::flag(), QStringLiteral("Report a problem"), std::nullopt, none},
        HoverAction::withMenu(SVGIcon::more(), QStringLiteral("More options"),
                              {HoverMenuItem::item(QStringLiteral("Show original"), SVGIcon::showOriginal(), false, none),
                               HoverMenuItem::item(QStringLiteral("Save audio"), SVGIcon::saveAudio(), false, none),
                               HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, none)}),
    };
}

View row(const DictationRecord& record, const QString& name)
{
    const View content =
        HStack(VAlign::Top, 24,
               {
                   VStack(HAlign::Leading, 4,
                          {
                              Text(record.createdAt.toLocalTime().time().toString(QStringLiteral("HH:mm")))
                                  .font(Fonts::calmMono())
                                  .foregroundStyle(Calm::text3()),
                              Text(record.appName.value_or(QString())).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                          })
                       .padding(Edge::Top, 3)
                       .frame(72, std::nullopt, Alignment::topLeading()),
                   Text(record.insertedText.value_or(QString()))
                       .modifier(CalmBodyText{Calm::text1()})
                       .lineLimit(2)
                       .frame({.maxWidth = 680, .alignment = Alignment::leading()})
                       .layoutPriority(1),
               });
    return components::HoverRow(rowActions(), 152, false, {}, content, name);
}

View card(View content)
{
    const Shape shape = Shape::roundedRect(16);
    return content.padding(24)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(shape.fill(Calm::raised()))
        .overlay(shape.strokeBorder(Calm::cardEdge(), 1));
}

View side()
{
    const std::pair<QString, QString> numbers[] = {{QStringLiteral("690"), QStringLiteral("words")},
                                                   {QStringLiteral("116"), QStringLiteral("wpm")},
                                                   {QStringLiteral("41 min"), QStringLiteral("saved")},
                                                   {QStringLiteral("7"), QStringLiteral("day streak")}};
    std::vector<View> lines;
    for (const auto& [value, label] : numbers)
        lines.push_back(HStack(VAlign::Center, 8,
                               {
                                   Text(value).font(Fonts::ui(28, FontWeight::Bold)).tracking(-0.56).foregroundStyle(Calm::text1()),
                                   Text(label).font(Fonts::calmBody()).foregroundStyle(Calm::text2()),
                               }));
    constexpr qint64 words = 690;
    const qint64 left = ProfileSchedule::threshold(ProfileSchedule::edition(words) + 1) - words;
    const double share = ProfileSchedule::progress(words);
    const View bar = GeometryReader([share](const GeometryProxy& proxy) {
                         return ZStack(Alignment::leading(),
                                       {
                                           Shape::capsule().fill(Calm::track()),
                                           Shape::capsule().fill(Calm::mint()).frame(proxy.size.width() * share, 6),
                                       });
                     }).frame(std::nullopt, 6);
    return VStack(HAlign::Leading, 16,
                  {
                      card(VStack(HAlign::Leading, 16, std::move(lines))),
                      card(VStack(HAlign::Leading, 12,
                                  {
                                      Text(QStringLiteral("Your talker profile")).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                                      Text(QStringLiteral("Ready at 2,000 words. Tovik is learning how you talk."))
                                          .modifier(CalmBodyText{Calm::text2()})
                                          .fixedSize(false, true),
                                      VStack(HAlign::Leading, 8,
                                             {
                                                 bar,
                                                 Text(QStringLiteral("Next update in ") + QLocale().toString(left)
                                                      + QStringLiteral(" words"))
                                                     .font(Fonts::calmCaption())
                                                     .foregroundStyle(Calm::text3()),
                                             })
                                          .padding(Edge::Top, 4),
                                  })),
                  })
        .padding(Edge::Top, 4)
        .frame(300, std::nullopt, Alignment::top());
}

} // namespace

View ScaffoldDemo(MainModel& model, Account& account, const QList<DictationRecord>& records, bool showMenu)
{
    std::vector<View> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(6, records.size()); ++i)
        rows.push_back(row(records.at(i), QStringLiteral("row-%1").arg(i)));
    // The second row under the pointer, with its tooltip or its menu.
    RenderScenario shown = model.scenario();
    shown.shown.hovered = {QStringLiteral("row-1")};
    if (showMenu)
        shown.shown.menuOpen = QStringLiteral("More options");
    else
        shown.shown.tooltip = QStringLiteral("Copy text");
    components::CalmPage page;
    page.title = QStringLiteral("Good evening, Tamsel");
    page.width = components::PageWidth::full();
    page.titleGap = 32;
    page.side = side();
    page.scrolls = true;
    page.content = VStack(HAlign::Leading, 0,
                          {
                              HStack(VAlign::Center, std::nullopt,
                                     {
                                         Text(QStringLiteral("Yesterday")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text3()),
                                         Spacer(),
                                         Text(QStringLiteral("See all in History")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::text2()),
                                     })
                                  .padding(Edge::Horizontal, 16),
                              VStack(HAlign::Leading, 0, std::move(rows)).padding(Edge::Top, 8),
                          });
    const View pageColumn = VStack(HAlign::Center, 0,
                                   {
                                       HStack(VAlign::Center, std::nullopt, {Spacer(), CalmAvatar(QStringLiteral("T"))})
                                           .padding(Edge::Horizontal, 16)
                                           .frame(std::nullopt, 52),
                                       page.body(),
                                   })
                                .background(ColorView(Calm::window()));
    return withScenario(ZStack(Alignment::center(),
                               {
                                   HStack(VAlign::Center, 0,
                                          {SidebarView(model, account, {}, Updater::shared()), pageColumn}),
                                   ToastHost(showMenu ? std::nullopt
                                                      : std::optional<ToastMessage>(ToastMessage{QStringLiteral("Copied"), SVGIcon::check()})),
                               }),
                        std::make_shared<const RenderScenario>(std::move(shown)));
}

View AddWordExample()
{
    return WithState<bool>(false, [](Binding<bool> fix) {
        return WithState<QString>(QString(), [fix](Binding<QString> word) {
            components::PremiumModal card;
            card.title = QStringLiteral("Add to Dictionary");
            card.width = 520;
            card.showsClose = true;
            card.primary = ModalAction{QStringLiteral("Add word"), std::nullopt, false, true, {}};
            card.secondary = ModalAction{QStringLiteral("Cancel"), std::nullopt, true, true, {}};
            card.content = VStack(HAlign::Leading, 20,
                                  {
                                      HStack(VAlign::Center, 8,
                                             {
                                                 Text(QStringLiteral("Fix a word Tovik mishears")).font(Fonts::calmBody()).foregroundStyle(Calm::text1()),
                                                 CalmIcon(SVGIcon::info(), 15, 1.5).foregroundStyle(Calm::text3()),
                                                 Spacer(),
                                                 CalmSwitch(fix, QStringLiteral("Fix a word Tovik mishears")),
                                             }),
                                      CalmTextField(QStringLiteral("Word or name"), QStringLiteral("Add a word"), word),
                                  });
            return card.body();
        });
    });
}

} // namespace tovik::render
