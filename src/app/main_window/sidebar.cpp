#include "app/main_window/sidebar.h"

#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/design/calm_controls.h"
#include "app/main_window/main_model.h"
#include "app/home/setup_checklist.h"
#include "app/components/modal_presentation.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/keys/key_store.h"
#include "core/text/linux_reading.h"
#include "core/update/updater.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QVariant>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

const SVGIcon& sectionIcon(MainSection section)
{
    switch (section) {
    case MainSection::home:
        return SVGIcon::home();
    case MainSection::history:
        return SVGIcon::history();
    case MainSection::insights:
        return SVGIcon::insights();
    case MainSection::cabinet:
        return SVGIcon::cabinet();
    case MainSection::dictionary:
        return SVGIcon::dictionary();
    case MainSection::snippets:
        return SVGIcon::snippets();
    case MainSection::style:
        return SVGIcon::style();
    case MainSection::commandMode:
        break;
    }
    return SVGIcon::sparkLine();
}

View CalmMark(const Color& arch, const Color& dot)
{
    const QRectF box(4, 20, 92, 55);
    return ZStack(Alignment::center(),
                  {
                      SVGPathShape(QStringLiteral("M5 66 A45 45 0 0 1 95 66 L84 66 A34 27 0 0 0 16 66 Z"), box).fill(arch),
                      SVGPathShape(SVGIcon::circle(50, 62, 11.5), box).fill(dot),
                  })
        .accessibilityHidden();
}

View SidebarLogo()
{
    return HStack(VAlign::Center, 10,
                  {
                      CalmMark(Calm::mint(), Calm::mintBright()).frame(27, 16),
                      Text(Brand::name()).font(Fonts::brandName()).tracking(-0.7).foregroundStyle(Calm::text1()),
                  })
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(Brand::name());
}

View SidebarNotice(const QString& title, const QString& detail, const QString& button, bool live,
                   std::function<void()> action)
{
    const Shape card = Shape::roundedRect(14);
    return VStack(HAlign::Leading, 4,
                  {
                      HStack(VAlign::Center, 8,
                             {
                                 live ? Shape::circle().fill(Calm::mint()).frame(6, 6).shadow(Calm::mint().opacity(0.8), 4)
                                      : EmptyView(),
                                 Text(title).font(Fonts::calmLabelBold()).foregroundStyle(Calm::text1()),
                             }),
                      Text(detail).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).fixedSize(false, true),
                      CalmButton({.title = button,
                                  .style = CalmButtonStyle::Secondary,
                                  .compact = true,
                                  .action = std::move(action)})
                          .padding(Edge::Top, 8),
                  })
        .padding(16)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(card.fill(Calm::sideCard()))
        .overlay(card.strokeBorder(Calm::cardEdge(), 1));
}

namespace {

View heading(const QString& title)
{
    return Text(title)
        .font(Fonts::calmCaptionMedium())
        .foregroundStyle(Calm::text3())
        .padding(EdgeInsets{24, 12, 8, 12})
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

View group(MainModel& model, const QList<MainSection>& sections)
{
    std::vector<View> rows;
    for (MainSection section : sections)
        rows.push_back(SidebarItem(sectionIcon(section), MainSections::rawValue(section),
                                   model.section() == section && !model.route().settings(),
                                   [&model, section] { model.setSection(section); }));
    return VStack(HAlign::Center, 2, std::move(rows)).focusGroup(FocusGroupKind::Vertical);
}

View notices(Account& account, const SidebarActions& actions, Updater& updater)
{
    std::vector<View> shown;
    const Updater::State update = updater.state();
    const QString build = QString::number(update.build);
    if (update.kind == Updater::State::Kind::ready) {
        shown.push_back(SidebarNotice(QStringLiteral("Update ready"),
                                      QStringLiteral("Build ") + build
                                          + QStringLiteral(" is downloaded and checked. Restarting takes a second."),
                                      QStringLiteral("Restart to update"), true, [&updater] {
                                          if (updater.onRestartRequested)
                                              updater.onRestartRequested();
                                      }));
    } else if (update.kind == Updater::State::Kind::manual) {
        shown.push_back(SidebarNotice(QStringLiteral("Update available"),
                                      QStringLiteral("Build ") + build + QStringLiteral(" is out. Get it from the download page."),
                                      QStringLiteral("Download"), true, [&updater] { updater.openDownloadPage(); })
                            .help(LinuxReading::of(update.reason)));
    }
    if (account.state() == Account::State::signedOut && !KeyStore::key(APIService::openai)) {
        shown.push_back(SidebarNotice(QStringLiteral("Not signed in"),
                                      LinuxReading::of(QStringLiteral("Dictation runs on your Mac. Sign in for AI polish.")),
                                      QStringLiteral("Sign in"), false, [signIn = actions.onSignIn] {
                                          if (signIn)
                                              signIn();
                                      }));
    }
    for (View& notice : shown)
        notice = notice.padding(Edge::Bottom, 12);
    return Group(std::move(shown));
}

View bottomItems(MainModel& model, Account& account, const SidebarActions& actions)
{
    std::vector<View> rows;
    if (account.isSignedIn())
        rows.push_back(SidebarItem(SVGIcon::invite(), QStringLiteral("Invite a friend"), false, [invite = actions.onInvite] {
            if (invite)
                invite();
        }));
    rows.push_back(SidebarItem(SVGIcon::feedback(), QStringLiteral("Send feedback"), false, [&model] { model.sendFeedback(); }));
    rows.push_back(SidebarItem(SVGIcon::settings(), QStringLiteral("Settings"), model.route().settings() != nullptr,
                               [&model] { model.openSettings(SettingsPage::general); }));
    return VStack(HAlign::Center, 2, std::move(rows))
        .focusGroup(FocusGroupKind::Vertical)
        .padding(Edge::Top, 12)
        .overlay(ColorView(Calm::hairline()).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1}),
                 Alignment::top());
}

// The sections and the setup card: the part that scrolls when the window is short. Compact,
// the logo's margins are closer, so that in a short window (1280 x 800 with the menu bar) the
// scrolling part's edge falls past the last section row, never through it.
View sections(MainModel& model, const Binding<std::optional<SetupTaskKind>>& openTask, bool compact, bool withCard = true)
{
    return VStack(HAlign::Leading, 0,
                  {
                      Spacer(0).frame(std::nullopt, compact ? 4 : 22),
                      SidebarLogo().padding(EdgeInsets{compact ? 10.0 : 24.0, 12, compact ? 12.0 : 28.0, 12}),
                      group(model, MainSections::main()),
                      heading(QStringLiteral("Library")),
                      group(model, MainSections::library()),
                      heading(QStringLiteral("Writing")),
                      group(model, MainSections::writing()),
                      withCard ? SetupChecklistCard(model, openTask).padding(Edge::Top, 24) : EmptyView(),
                  });
}

} // namespace

View SidebarView(MainModel& model, Account& account, const SidebarActions& actions, Updater& updater)
{
    return EnvironmentReader([&model, &account, actions, &updater](const Environment& env) {
        const RenderScenario& scenario = renderScenario(env);
        return WithState<std::optional<SetupTaskKind>>(scenario.window.setupTaskOpen, [&model, &account, actions, &updater,
                                                                                shown = scenario.window.onSetupTaskShown](
                                                                                   Binding<std::optional<SetupTaskKind>> state) {
            // Every change of the open task is told to the scenario's probe.
            const Binding<std::optional<SetupTaskKind>> openTask{state.get, [state, shown](const std::optional<SetupTaskKind>& kind) {
                                                                      if (shown)
                                                                          shown(kind);
                                                                      state.set(kind);
                                                                  }};
            // The notices and the last rows stay at the bottom edge, in every window size; the
            // sections above scroll, with their indicator, when the window is too short for them.
            const auto padded = [&model, openTask](bool compact, bool withCard) {
                return sections(model, openTask, compact, withCard)
                    .padding(EdgeInsets{16, 16, 12, 16})
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()});
            };
            const auto scrolled = [padded](bool compact) {
                return ScrollView(padded(compact, true)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
            };
            // Whole when it fits; else scrolling, as it is while the section rows fit above the
            // notices (the setup card goes under their edge), compact when not even they do.
            // The rows alone, measured but never laid out, size the second choice.
            const View upper =
                ViewThatFits({padded(false, true).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()}),
                              SizedAtLeastAs(scrolled(false).frame({.minHeight = 0, .idealHeight = 0, .maxHeight = kInfinity,
                                                                    .alignment = Alignment::top()}),
                                             padded(false, false), Alignment::top()),
                              scrolled(true)},
                             false, true);
            const View frame =
                VStack(HAlign::Leading, 0,
                       {
                           upper,
                           VStack(HAlign::Leading, 0, {notices(account, actions, updater), bottomItems(model, account, actions)})
                               .padding(EdgeInsets{0, 16, 16, 16}),
                       })
                    .frame({.minWidth = 248, .maxWidth = 248, .maxHeight = kInfinity, .alignment = Alignment::top()})
                    .background(ColorView(Calm::sidebar()))
                    .overlay(ColorView(Calm::hairline()).frame({.minWidth = 1, .maxWidth = 1, .maxHeight = kInfinity}),
                             Alignment::trailing());
            return components::premiumModal<SetupTaskKind>(frame, openTask, false, [&model](const SetupTaskKind& kind) {
                return SetupTaskModal(kind, model);
            });
        });
    });
}

} // namespace tovik
