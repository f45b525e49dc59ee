#include "app/main_window/main_view.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/modal_card.h"
#include "app/design/toast.h"
#include "app/main_window/main_model.h"
#include "app/main_window/page_placeholder.h"
#include "app/main_window/window_modals.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <QPointer>
#include <QVariant>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr double kToastSeconds = 2.4;

View topBar(MainModel& model)
{
    return HStack(VAlign::Center, 12,
                  {
                      Spacer(),
                      Button([&model] { model.openSettings(SettingsPage::account); },
                             CalmAvatar(accountInitial(model.firstName())).clipShape(Shape::circle()))
                          .help(QStringLiteral("Your account"))
                          .accessibilityLabel(QStringLiteral("Your account")),
                  })
        .padding(Edge::Horizontal, 16)
        .frame(std::nullopt, 52);
}

View page(MainModel& model)
{
    // A new section builds a new page: its local state starts afresh.
    return PagePlaceholder(model.section())
        .id(QStringLiteral("page-") + MainSections::rawValue(model.section()))
        .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity,
                .alignment = Alignment::topLeading()})
        .clipped();
}

// A card standing for a modal whose view comes with its own subsystem.
View placeholderCard(const QString& title)
{
    PremiumModal card;
    card.title = title;
    card.width = 480;
    card.showsClose = true;
    return card.body();
}

QString reportTitle(const ReportTarget& target)
{
    return std::holds_alternative<FeedbackTarget>(target) ? QStringLiteral("Send feedback")
                                                          : QStringLiteral("Report a problem");
}

// The window's own modals, innermost first: the last one present is shown.
View withWindowModals(View root, MainModel& model)
{
    const auto when = [](bool open, RaisedModal modal) { return open ? std::optional(std::move(modal)) : std::nullopt; };
    const auto& target = model.reportTarget();
    root = raiseModal(root, when(model.settingsOpen(), {QStringLiteral("settings"), placeholderCard(QStringLiteral("Settings")),
                                                        true, [&model] { model.setSettingsOpen(false); }}));
    root = raiseModal(root, when(target.has_value(), {QStringLiteral("report"),
                                                      target ? placeholderCard(reportTitle(*target)) : EmptyView(), false,
                                                      [&model] { model.setReportTarget(std::nullopt); }}));
    root = raiseModal(root, when(model.inviteOpen(), {QStringLiteral("invite"), placeholderCard(QStringLiteral("Invite a friend")),
                                                      false, [&model] { model.setInviteOpen(false); }}));
    root = raiseModal(root, when(model.exhibition().has_value(),
                                 {QStringLiteral("exhibition"), placeholderCard(QStringLiteral("Exhibition")), false,
                                  [&model] { model.setExhibition(std::nullopt); }}));
    return root;
}

} // namespace

QString accountInitial(const QString& firstName)
{
    const QString source = firstName.isEmpty() ? Brand::name() : firstName;
    return source.left(1).toUpper();
}

void consumeRevealRequest(MainModel& model)
{
    if (!model.revealing())
        return;
    model.setRevealing(false);
    const auto& profile = model.snapshot().profile;
    if (!profile)
        return;
    TovikSettings::defaults().setString(SettingKeys::revealedProfile, ProfileKinds::rawValue(profile->kind));
    model.announce();
    model.setSection(MainSection::home);
}

View MainView(MainModel& model, Account& account, const MainViewActions& actions)
{
    SidebarActions sidebar{actions.onInvite, actions.onSignIn, actions.update};
    const View row = HStack(VAlign::Center, 0,
                            {
                                SidebarView(model, account, sidebar).layoutPriority(1),
                                VStack(HAlign::Center, 0, {topBar(model), page(model)})
                                    .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity})
                                    .font(Fonts::calmBody())
                                    .foregroundStyle(Calm::text1())
                                    .background(ColorView(Calm::window())),
                            });
    const QPointer<MainModel> weak(&model);
    return ZStack(Alignment::center(),
                  {
                      hostRaisedModals(withWindowModals(row, model)),
                      ToastHost(model.toast()).allowsHitTesting(false),
                  })
        .environment(showToastKey(), ShowToastAction{[weak](const ToastMessage& message) {
                         if (weak)
                             weak->showToast(message, kToastSeconds);
                     }})
        .onChange(QVariant(model.revealing()), [&model](const QVariant&) { consumeRevealRequest(model); })
        .frame({.minWidth = 940, .maxWidth = kInfinity, .minHeight = 640, .maxHeight = kInfinity});
}

} // namespace tovik
