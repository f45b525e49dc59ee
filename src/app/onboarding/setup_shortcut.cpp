#include "app/onboarding/step_screen.h"
#include "app/design/type_scale.h"
#include "app/onboarding/screen_palette.h"
#include "app/onboarding/key_road.h"
#include "app/onboarding/key_test.h"
#include "app/onboarding/permissions_model.h"
#include "app/onboarding/wayland_setup.h"
#include "platform/wayland/wayland_key_source.h"
#include "app/onboarding/onboarding_screens.h"
#include "core/settings/tovik_settings.h"
#include "ui/view/with_setting.h"
#include "ui/view/lazy.h"
#include "ui/view/popup.h"

namespace tovik {

using namespace step_screen;

namespace {

// The trigger keys by the names printed on this desktop's keyboards.
QString capName(TriggerKey key)
{
    return key == TriggerKey::rightOption ? QStringLiteral("Right Alt") : QStringLiteral("Right Super");
}

// Where the key comes only through a binding the desktop runs (`tovik --trigger`), this
// window's own key presses prove nothing of the other applications.
bool windowKeysCount(const OnboardingModel& model)
{
    const std::optional<platform::BackendChoice>& wayland = model.permissions().wayland;
    return !wayland || wayland->keys != platform::BackendNames::triggerCommand;
}

void startTest(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    model.keyTest().start(
        model.controller, TovikSettings::triggerKey(),
        [m, life = m->life()] {
            if (!life.expired())
                m->showTapToast();
        },
        windowKeysCount(model));
}

} // namespace

View onboarding::ShortcutTestScreen(OnboardingModel& model, View subtitle, View card)
{
    return CentredScreen(model, {.title = QStringLiteral("Test your dictation shortcut"),
                                 .subtitle = std::move(subtitle),
                                 .background = MarkLoops(),
                                 .content = std::move(card)});
}

View ShortcutScreen(OnboardingModel& model)
{
    if (const std::optional<QString> chord = KeyRoad::toggleShortcut(model.scenario()))
        return ToggleShortcutScreen(model, *chord);
    KeyTest& key = model.keyTest();
    const TriggerKey trigger = TovikSettings::triggerKey();
    const bool lit = key.down() || (model.scenario().renderTime && model.scenario().keyLit);
    OnboardingModel* m = &model;
    const auto openSheet = [m] { m->setShortcutSheet(true); };
    std::vector<View> column{
        Text(QStringLiteral("Does the key light up while you press it?")).font(design::Fonts::setupQuestion()).foregroundStyle(OB::text1()),
        OBWell(BigKeycap(trigger, lit), 100).padding(Edge::Top, 20),
    };
    // Where only the desktop's binding hands the key over, the binding is the step to take.
    if (!windowKeysCount(model))
        column.push_back(Text(WaylandSetup::triggerHelp(*model.permissions().wayland,
                                                        platform::WaylandKeySource::swayKeyName(rawValue(trigger)).value_or(QStringLiteral("Super_R"))))
                             .font(design::Fonts::calmLabel())
                             .foregroundStyle(OB::text3())
                             .fixedSize(false, true)
                             .padding(Edge::Top, 14));
    column.push_back(HStack(VAlign::Center, 10,
                            {
                                OBButton({.title = QStringLiteral("Edit shortcut"),
                                          .style = OBButtonStyle::outline,
                                          .icon = OBIcons::pencil(),
                                          .action = openSheet}),
                                Spacer(),
                                OBButton({.title = QStringLiteral("No"), .style = OBButtonStyle::secondary, .action = openSheet}),
                                OBButton({.title = QStringLiteral("Yes"),
                                          .enabled = key.held() || model.scenario().keyLit,
                                          .action = [m] { m->next(); }}),
                            })
                         .padding(Edge::Top, 20));
    View card = OBCard(VStack(HAlign::Leading, 0, std::move(column)).frame({.minWidth = 492, .maxWidth = 492}), 24);
    View subtitle = HStack(VAlign::Center, 4, {Subtitle(QStringLiteral("Hold")), InlineKey(capName(trigger)), Subtitle(QStringLiteral("while you speak."))});
    View screen = onboarding::ShortcutTestScreen(model, std::move(subtitle), std::move(card));
    if (model.scenario().renderTime)
        return screen;
    // The test follows the stored key again once the sheet has closed.
    return screen.onAppear([m] { startTest(*m); })
        .onChange(model.shortcutSheet, [m](const QVariant& open) {
            if (!open.toBool())
                m->keyTest().trigger = TovikSettings::triggerKey();
        });
}

namespace {

View cap(const QString& text)
{
    return InlineKey(text);
}

View keyBox(std::vector<View> items)
{
    items.push_back(Spacer());
    return HStack(VAlign::Center, 6, std::move(items))
        .padding(EdgeInsets{0, 7, 0, 10})
        .frame(250, 40)
        .background(Shape::roundedRect(9).fill(OB::key()))
        .overlay(Shape::roundedRect(9).strokeBorder(ScreenShade::keyEdge(), 1));
}

View sheetRow(const QString& title, const QString& detail, View right)
{
    return HStack(VAlign::Top, 20,
                  {
                      VStack(HAlign::Leading, 6,
                             {
                                 Text(title).font(design::Fonts::calmSubheadlineBold()).foregroundStyle(OB::text1()),
                                 Text(detail)
                                     .font(design::Fonts::calmLabel())
                                     .foregroundStyle(OB::text3())
                                     .fixedSize(false, true)
                                     .frame({.maxWidth = 220, .alignment = Alignment::leading()}),
                             }),
                      Spacer(),
                      right,
                  })
        .padding(EdgeInsets{18, 20, 18, 20})
        .background(Shape::roundedRect(12).fill(OB::well()));
}

void chooseKey(OnboardingModel& model, TriggerKey key)
{
    TovikSettings::setTriggerKey(key);
    Q_EMIT model.changed();
}

} // namespace

View ShortcutSheet(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    const auto close = [m] { m->setShortcutSheet(false); };
    // The sheet names the stored key, whoever sets it.
    return WithSetting(TovikSettings::triggerKey, [m, close](Binding<TriggerKey> stored) {
    const TriggerKey trigger = stored();
    const QString name = capName(trigger).toLower();
    return WithState<bool>(false, [m, trigger, name, close](Binding<bool> menuOpen) {
        std::vector<View> items;
        for (const auto& [title, key] : {std::pair{QStringLiteral("Right Super"), TriggerKey::fn},
                                         std::pair{QStringLiteral("Right Alt"), TriggerKey::rightOption}})
            items.push_back(Button(
                                [m, key, menuOpen] {
                                    menuOpen.set(false);
                                    chooseKey(*m, key);
                                },
                                Text(title)
                                    .font(design::Fonts::calmLabelMedium())
                                    .foregroundStyle(OB::text1())
                                    .padding(EdgeInsets{7, 12, 7, 12})
                                    .frame({.minWidth = 220, .alignment = Alignment::leading()})
                                    .contentShape(Shape::rect()))
                                .accessibilityLabel(title));
        View menu = VStack(HAlign::Leading, 0, std::move(items))
                        .padding(6)
                        .background(Shape::roundedRect(10).fill(OB::card()))
                        .overlay(Shape::roundedRect(10).strokeBorder(OB::edge(), 1));
        View keyMenu = Button([menuOpen] { menuOpen.set(true); },
                              keyBox({cap(name), CalmIcon(OBIcons::pencil(), 15, 1.5).foregroundStyle(OB::text3())}).contentShape(Shape::rect()))
                           .accessibilityLabel(QStringLiteral("Change the dictation key"))
                           .modifier(Popup::menu(menuOpen.get(), menu, [menuOpen] { menuOpen.set(false); }));
        return VStack(HAlign::Leading, 0,
                      {
                          HStack(VAlign::Top, 8,
                                 {
                                     VStack(HAlign::Leading, 6,
                                            {
                                                Text(QStringLiteral("Shortcuts")).font(design::Fonts::setupSheetTitle()).foregroundStyle(OB::text1()),
                                                Text(QStringLiteral("Choose how you start Tovik."))
                                                    .font(design::Fonts::calmSubheadline())
                                                    .foregroundStyle(OB::text3()),
                                            }),
                                     Spacer(),
                                     Button(close, CalmIcon(design::SVGIcon::close(), 18, 1.8).foregroundStyle(OB::text2()).padding(4).contentShape(Shape::rect()))
                                         .accessibilityLabel(QStringLiteral("Close")),
                                 }),
                          VStack(HAlign::Center, 10,
                                 {
                                     sheetRow(QStringLiteral("Push to talk"), QStringLiteral("Hold to say something."), keyMenu),
                                     sheetRow(QStringLiteral("Hands free"), QStringLiteral("Tap to start, tap again to stop."),
                                              keyBox({Text(QStringLiteral("Double tap")).font(design::Fonts::calmFootnote()).foregroundStyle(OB::text3()),
                                                      cap(name)})),
                                     sheetRow(QStringLiteral("Command Mode"), QStringLiteral("Hold, then say what to change."),
                                              keyBox({cap(name), cap(QStringLiteral("ctrl"))})),
                                 })
                              .padding(Edge::Top, 24),
                          HStack(VAlign::Center, 10,
                                 {
                                     OBButton({.title = QStringLiteral("Reset to default"),
                                               .style = OBButtonStyle::secondary,
                                               .enabled = trigger != TriggerKey::fn,
                                               .action = [m] { chooseKey(*m, TriggerKey::fn); }}),
                                     Spacer(),
                                     OBButton({.title = QStringLiteral("Done"), .action = close}),
                                 })
                              .padding(Edge::Top, 24),
                      })
            .padding(28)
            .frame({.minWidth = 640, .maxWidth = 640})
            .background(Shape::roundedRect(16).fill(OB::card()))
            .overlay(Shape::roundedRect(16).strokeBorder(OB::edge(), 1))
            .shadow(ScreenShade::sheetShadow(), 50, 0, 40)
            .accessibilityElement(AccessibilityChildren::Contain)
            .accessibilityLabel(QStringLiteral("Shortcuts")) // the dialog is read by its title
            .accessibilityAddTraits(Trait::Modal);
    });
    });
}

} // namespace tovik
