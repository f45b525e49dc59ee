#include "ui/draw/shape.h"
#include "ui/time/transition.h"
#include "app//settings/settings_panel.h"
#include "app/pipeline/settings_languages.h"

#include "app/account/invite_view.h"
#include "app/components/confirm_modal.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/calm_controls.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_menu.h"
#include "app/design/svg_icon.h"
#include "app/main_window/main_model.h"
#include "app/components/sidebar_item.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_pages.h"
#include "app/main_window/window_requests.h"
#include "core/account/account.h"
#include "core/update/release.h"
#include "core/update/updater.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"
#include "app/settings/settings_scenario.h"

#include <QLocale>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace SettingsPages {

std::vector<SettingsPage> settingsGroup()
{
    // The Developer page is always listed: it holds the engines' keys, which anyone may
    // add (the command card offers it); its engine choices show only to developers.
    return {SettingsPage::general, SettingsPage::pill, SettingsPage::feel, SettingsPage::developer};
}

} // namespace SettingsPages

QString settingsVersionText(const QString& shortVersion, qint64 build)
{
    if (shortVersion.isEmpty())
        return QStringLiteral("Tovik");
    if (build < 1)
        return QStringLiteral("Tovik ") + shortVersion;
    return QStringLiteral("Tovik %1 (%2)").arg(shortVersion).arg(build);
}

namespace {

// The dark rim under the panel.
constexpr design::Tone kPanelRim{0x000000, 0.35};

constexpr double kMaxWidth = 1040;
constexpr double kMaxHeight = 760;

const SVGIcon& pageIcon(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general:
        return SVGIcon::setGeneral();
    case SettingsPage::pill:
        return SVGIcon::setPill();
    case SettingsPage::feel:
        return SVGIcon::setSound();
    case SettingsPage::account:
        return SVGIcon::setAccount();
    case SettingsPage::privacy:
        return SVGIcon::setPrivacy();
    case SettingsPage::developer:
        return SVGIcon::setDeveloper();
    }
    return SVGIcon::setGeneral();
}

View eyebrow(const QString& text)
{
    return Text(text.toUpper())
        .font(Fonts::calmCaptionBold())
        .tracking(1.1)
        .foregroundStyle(Calm::text3())
        .padding(EdgeInsets{4, 12, 8, 12})
        .accessibilityAddTraits(Trait::Header);
}

View item(MainModel& model, SettingsPage page)
{
    MainModel* m = &model;
    return SidebarItem(pageIcon(page), settingsPageTitle(page), model.settingsPage() == page, [m, page] {
        m->openSettings(page);
    });
}

View updateMark(const Updater::State& state)
{
    using Kind = Updater::State::Kind;
    switch (state.kind) {
    case Kind::idle:
        return CalmIcon(SVGIcon::cloudCheck(), 20, 1.5)
            .foregroundStyle(Calm::text3())
            .help(QStringLiteral("Tovik keeps itself up to date"))
            .accessibilityLabel(QStringLiteral("Updates on their own"));
    case Kind::downloading:
    case Kind::installing:
        return CalmIcon(SVGIcon::cloudDown(), 20, 1.5)
            .foregroundStyle(Calm::text3())
            .help(QStringLiteral("Getting the new version"))
            .accessibilityLabel(QStringLiteral("Updating"));
    case Kind::ready:
    case Kind::manual:
        return Shape::circle().fill(Calm::mint()).frame(7, 7).accessibilityLabel(QStringLiteral("Update ready"));
    }
    return EmptyView();
}

View versionLine(Updater& updater)
{
    using Kind = Updater::State::Kind;
    const Updater::State state = updater.state();
    Updater* u = &updater;
    View button = EmptyView();
    if (state.kind == Kind::ready)
        button = SettingsButton(QStringLiteral("Restart to update"), std::nullopt, CalmButtonStyle::Secondary, true, 224, [u] {
            if (u->onRestartRequested)
                u->onRestartRequested();
        });
    else if (state.kind == Kind::manual)
        button = SettingsButton(QStringLiteral("Download update"), SVGIcon::external(), CalmButtonStyle::Secondary, true, 224,
                                [u] { u->openDownloadPage(); })
                     .help(state.reason);
    return VStack(HAlign::Leading, 12,
                  {button, HStack(VAlign::Center, 8,
                                  {Text(settingsVersionText(QStringLiteral(TOVIK_VERSION), Release::currentBuild()))
                                       .font(Fonts::calmCaption())
                                       .foregroundStyle(Calm::text3()),
                                   updateMark(state)})
                               .padding(EdgeInsets{0, 12, 4, 12})});
}

View nav(MainModel& model, Updater& updater)
{
    std::vector<View> column{eyebrow(QStringLiteral("Settings"))};
    std::vector<View> first;
    for (SettingsPage page : SettingsPages::settingsGroup())
        first.push_back(item(model, page));
    column.push_back(VStack(HAlign::Leading, 2, std::move(first)).focusGroup(FocusGroupKind::Vertical));
    column.push_back(eyebrow(QStringLiteral("Account")).padding(Edge::Top, 24));
    column.push_back(
        VStack(HAlign::Leading, 2, {item(model, SettingsPage::account), item(model, SettingsPage::privacy)}).focusGroup(FocusGroupKind::Vertical));
    column.push_back(Spacer(24));
    column.push_back(versionLine(updater));
    return VStack(HAlign::Leading, 0, std::move(column))
        .padding(EdgeInsets{24, 12, 16, 12})
        .frame({.minWidth = 256, .maxWidth = 256, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .background(ColorView(Calm::sidebar()))
        .overlay(ColorView(Calm::hairline()).frame(1, std::nullopt), Alignment::trailing());
}

View page(SettingsModel& settings, MainModel& model, Account& account, const SettingsPanelActions& actions)
{
    SettingsModel* s = &settings;
    const OpenModal open = [s](SettingsModal modal) { s->open(modal); };
    switch (model.settingsPage()) {
    case SettingsPage::general:
        return SettingsGeneralPage(settings, open);
    case SettingsPage::pill:
        return SettingsPillPage();
    case SettingsPage::feel:
        return SettingsSoundsPage();
    case SettingsPage::account:
        return EnvironmentReader([&account, s, onSignIn = actions.onSignIn, open](const Environment& env) {
            return SettingsAccountPage(account, s->busy(), settingsScenario(env).admin || account.isAdmin(), onSignIn, open);
        });
    case SettingsPage::privacy:
        return SettingsPrivacyPage(settings, actions.openURL);
    case SettingsPage::developer:
        return SettingsDeveloperPage(settings);
    }
    return EmptyView();
}

View pane(SettingsModel& settings, MainModel& model, Account& account, const SettingsPanelActions& actions)
{
    const SettingsPage shown = model.settingsPage();
    const View content = VStack(HAlign::Leading, 32,
                                {Text(settingsPageTitle(shown))
                                     .font(Fonts::calmTitle())
                                     .tracking(-0.56)
                                     .foregroundStyle(Calm::text1())
                                     .accessibilityAddTraits(Trait::Header),
                                 page(settings, model, account, actions)})
                             .frame({.maxWidth = 720, .alignment = Alignment::topLeading()})
                             .padding(48)
                             .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()});
    // A new page builds anew: the Developer page's typed keys go with it.
    const View scroll = PageScroll(content).id(QStringLiteral("settings-page-") + settingsPageTitle(shown));
    const std::function<void()> onClose = actions.onClose;
    return ZStack(Alignment::topTrailing(),
                  {scroll, CalmCloseButton(QStringLiteral("Close settings"), false, 32, [onClose] {
                               if (onClose)
                                   onClose();
                           }).padding(16)})
        .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity})
        .background(ColorView(Calm::window()));
}

// The invite card lives while its modal shows and loads the link itself.
struct InviteHold {
    std::shared_ptr<InviteView> card;
};

View inviteCard(Account& account, platform::Clipboard* clipboard)
{
    Account* a = &account;
    return Lazy([a, clipboard](const LayoutContext& ctx) {
        const StateSlot<InviteHold> held(ctx);
        if (held.fresh())
            held.quietly([&](InviteHold& h) {
                h.card = std::make_shared<InviteView>(*a, [] {}, clipboard);
                QObject::connect(h.card.get(), &InviteView::changed, h.card.get(), [held] { held.update([](InviteHold&) {}); });
            });
        return held->card->body();
    });
}

QString retentionQuestion(qint64 dictations)
{
    if (dictations < 0)
        return QStringLiteral("Older dictations and their audio leave this computer now. Your seals stay.");
    const QString count = dictations == 1 ? QStringLiteral("1 dictation") : QStringLiteral("%1 dictations").arg(QLocale().toString(dictations));
    return count + QStringLiteral(" and their audio leave this computer now, with the commands and noticed corrections "
                                  "of that time. Your seals stay.");
}

std::optional<View> modalContent(SettingsModel& settings, Account& account, const SettingsPanelActions& actions)
{
    SettingsModel* s = &settings;
    if (const std::optional<SettingsModel::RetentionAsk>& ask = settings.retentionAsk()) {
        components::ConfirmModal confirm{.title = QStringLiteral("Delete older history?"),
                                         .message = retentionQuestion(ask->dictations),
                                         .confirm = QStringLiteral("Delete"),
                                         .cancel = QStringLiteral("Cancel"),
                                         .destructive = true,
                                         .width = 520,
                                         .onConfirm = [s] { s->confirmRetention(); }};
        return confirm.body();
    }
    if (!settings.modal())
        return std::nullopt;
    switch (*settings.modal()) {
    case SettingsModal::shortcuts:
        return ShortcutsModal();
    case SettingsModal::microphone:
        return MicrophoneModal(settings);
    case SettingsModal::language:
        return LanguageModal(QLocale::system().uiLanguages(), SettingsLanguages::onDeviceLocales());
    case SettingsModal::deleteHistory:
        return components::ConfirmModal{
            .title = QStringLiteral("Delete all history?"),
            .message = QStringLiteral("Every dictation and its audio, every command, the corrections Tovik noticed and your insights "
                                      "leave this computer. Your seals stay: once earned, they're yours."),
            .confirm = QStringLiteral("Delete all"),
            .cancel = QStringLiteral("Cancel"),
            .destructive = true,
            .width = 520,
            .onConfirm = [s] { s->deleteHistory(); }}
            .body();
    case SettingsModal::deleteAccount:
        return components::ConfirmModal{
            .title = QStringLiteral("Delete your account?"),
            .message = QStringLiteral("Your account and everything our server keeps about it are deleted. Your history on this "
                                      "computer stays. This can't be undone."),
            .confirm = QStringLiteral("Delete account"),
            .cancel = QStringLiteral("Cancel"),
            .destructive = true,
            .width = 520,
            .onConfirm = [s] { s->deleteAccount(); }}
            .body();
    case SettingsModal::invite:
        return inviteCard(account, actions.clipboard);
    }
    return std::nullopt;
}

View modalLayer(SettingsModel& settings, Account& account, const SettingsPanelActions& actions)
{
    SettingsModel* s = &settings;
    const std::function<void()> close = [s] {
        if (s->retentionAsk())
            s->cancelRetention();
        else
            s->close();
    };
    const std::optional<View> content = modalContent(settings, account, actions);
    std::vector<View> layers;
    QString key;
    if (content) {
        key = settings.retentionAsk() ? QStringLiteral("retention") : QStringLiteral("modal-%1").arg(int(*settings.modal()));
        layers = {
            ColorView(Calm::dim())
                .contentShape(Shape::rect())
                .onTapGesture(close)
                .transition(Transition::opacity())
                .accessibilityHidden(true)
                .id(QStringLiteral("backdrop")),
            content->environment(dismissModalKey(), DismissModalAction{close})
                .id(key)
                .transition(Transition::scale(0.97).combined(Transition::opacity()))
                .zIndex(1)
                .id(QStringLiteral("content")),
        };
    }
    View stack = ZStack(Alignment::center(), std::move(layers)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    // Escape closes the inner modal, unless a drop-down is open and takes it.
    if (content)
        stack = stack.keyboardShortcut({Qt::Key_Escape, {}}, [close] {
            if (!SettingsMenuState::openLabel())
                close();
        });
    return stack.animation(Calm::present(), key);
}

} // namespace

View SettingsPanel(SettingsModel& settings, MainModel& model, Account& account, Updater& updater,
                   const SettingsPanelActions& actions)
{
    const Shape shape = Shape::roundedRect(20);
    const View panes = HStack(VAlign::Top, 0, {nav(model, updater), pane(settings, model, account, actions)});
    return EnvironmentReader([panes](const Environment& env) {
               return panes.frame({.maxWidth = kMaxWidth, .maxHeight = settingsScenario(env).height.value_or(kMaxHeight)});
           })
        .background(ColorView(Calm::window()))
        .overlay(modalLayer(settings, account, actions))
        .clipShape(shape)
        .overlay(shape.strokeBorder(Calm::modalEdge(), 1))
        // A blurred shadow over the whole panel cost the first frame most of its time: a dark
        // rim, drawn once, sets the panel off the dimmed window instead.
        .background(shape.fill(kPanelRim).padding(-2).offset(0, 6))
        .padding(40)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityLabel(QStringLiteral("Settings"))
        .accessibilityAddTraits(Trait::Modal);
}

} // namespace tovik
