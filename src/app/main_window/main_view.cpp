#include "app/main_window/main_view.h"

#include "app/account/invite_view.h"
#include "app/components/modal_card.h"
#include "app/components/modal_presentation.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/modal_actions.h"
#include "app/design/toast.h"
#include "app/main_window/main_model.h"
#include "app/main_window/page_placeholder.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "core/update/updater.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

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
    components::PremiumModal card;
    card.title = title;
    card.width = 480;
    card.showsClose = true;
    return card.body();
}

// The report modal keeps its text while the window redraws: its state lives as long as
// the presentation of one target.
View reportModal(const ReportTarget& target, const FeedbackSender& send)
{
    return Lazy([target, send](const LayoutContext& ctx) {
        auto& kept = ctx.runtime().state<std::shared_ptr<ReportProblemModel>>(ctx.identity() + QStringLiteral("#report"),
                                                                               nullptr);
        ReportProblemModal modal(target, send);
        if (!kept || !(kept->target == target))
            kept = modal.model;
        modal.model = kept;
        return modal.body();
    });
}

// The invite page lives while its modal shows: it fetches the link when it appears and
// redraws the window as its load moves on; closing the modal drops it.
View inviteModal(Account& account, const std::function<void()>& onSignIn, platform::Clipboard* clipboard)
{
    return Lazy([&account, onSignIn, clipboard](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        auto& kept = rt->state<std::shared_ptr<InviteView>>(ctx.identity() + QStringLiteral("#invite"), nullptr);
        if (!kept) {
            kept = std::make_shared<InviteView>(account, onSignIn, clipboard);
            QObject::connect(kept.get(), &InviteView::changed, kept.get(), [rt] { rt->invalidate(); });
        }
        return kept->body();
    });
}

template <typename T>
Binding<std::optional<T>> field(MainModel& model, const std::optional<T>& (MainModel::*get)() const,
                                void (MainModel::*set)(std::optional<T>))
{
    return {[&model, get] { return (model.*get)(); }, [&model, set](const std::optional<T>& v) { (model.*set)(v); }};
}

// The window's own modals, each raised around the ones before: the host shows the last
// one open, so the later ones here take precedence.
View withWindowModals(View root, MainModel& model, Account& account, const MainViewActions& actions)
{
    using components::premiumModal;
    root = premiumModal(root, Binding<bool>{[&model] { return model.settingsOpen(); },
                                            [&model](const bool& open) { model.setSettingsOpen(open); }},
                        true, [] { return placeholderCard(QStringLiteral("Settings")); });
    const FeedbackSender send = [&account](const QString& text, const std::optional<DictationRecord>& dictation) {
        return account.sendFeedback(text, dictation);
    };
    root = premiumModal<ReportTarget>(root, field(model, &MainModel::reportTarget, &MainModel::setReportTarget), false,
                                      [send](const ReportTarget& target) { return reportModal(target, send); });
    root = premiumModal(root, Binding<bool>{[&model] { return model.inviteOpen(); },
                                            [&model](const bool& open) { model.setInviteOpen(open); }},
                        false, [&account, onSignIn = actions.onSignIn, clipboard = model.clipboard()] {
                            return inviteModal(account, onSignIn, clipboard);
                        });
    root = premiumModal<GalleryShow>(root, field(model, &MainModel::exhibition, &MainModel::setExhibition), false,
                                     [](const GalleryShow&) { return placeholderCard(QStringLiteral("Exhibition")); });
    return root;
}

} // namespace

QString accountInitial(const QString& firstName)
{
    const QString source = firstName.isEmpty() ? Brand::name() : firstName;
    return source.left(1).toUpper();
}

void showInviteResult(MainModel& model, Account& account)
{
    const std::optional<QString> result = account.inviteResult();
    if (!result)
        return;
    model.showToast({*result, SVGIcon::invite()}, 6.0);
    account.clearInviteResult();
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
    Updater& updater = actions.updater ? *actions.updater : Updater::shared();
    const SidebarActions sidebar{actions.onInvite, actions.onSignIn};
    const View row = HStack(VAlign::Center, 0,
                            {
                                SidebarView(model, account, sidebar, updater).layoutPriority(1),
                                VStack(HAlign::Center, 0, {topBar(model), page(model)})
                                    .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity})
                                    .font(Fonts::calmBody())
                                    .foregroundStyle(Calm::text1())
                                    .background(ColorView(Calm::window())),
                            });
    const QPointer<MainModel> weak(&model);
    return ZStack(Alignment::center(),
                  {
                      components::modalHost(withWindowModals(row, model, account, actions)),
                      ToastHost(model.toast()).allowsHitTesting(false),
                  })
        .environment(showToastKey(), ShowToastAction{[weak](const ToastMessage& message) {
                         if (weak)
                             weak->showToast(message, kToastSeconds);
                     }})
        .onAppear([&model, &account] { showInviteResult(model, account); })
        .onChange(QVariant(account.inviteResult().value_or(QString())),
                  [&model, &account](const QVariant&) { showInviteResult(model, account); })
        .onChange(QVariant(model.revealing()), [&model](const QVariant&) { consumeRevealRequest(model); })
        .frame({.minWidth = 940, .maxWidth = kInfinity, .minHeight = 640, .maxHeight = kInfinity});
}

} // namespace tovik
