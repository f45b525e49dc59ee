#include "app/onboarding/step_screen.h"
#include "app/design/type_scale.h"
#include "app/onboarding/gnome_shortcut.h"
#include "app/onboarding/key_test.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/onboarding/screen_palette.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

using namespace step_screen;

namespace {

// The shortcut on one cap, lit while a dictation it started would be running.
View chordCap(const QString& chord, bool lit)
{
    const Shape cap = Shape::roundedRect(9);
    return Text(chord)
        .font(design::Fonts::calmSubheadlineBold())
        .foregroundStyle(lit ? OB::mint() : OB::text2())
        .lineLimit(1)
        .fixedSize()
        .padding(EdgeInsets{0, 18, 0, 18})
        .frame({.minHeight = 62, .maxHeight = 62})
        .background(cap.fill(lit ? OB::mint().opacity(0.16) : OB::key()))
        .overlay(cap.strokeBorder(lit ? OB::mint() : ScreenShade::keyCapEdge(), 1))
        .shadow(ScreenShade::keyCapShadow(), 0, 0, lit ? 0 : 2)
        .offset(0, lit ? 2 : 0)
        .animation(Animation::easeOut(0.12), lit)
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(lit ? QStringLiteral("Shortcut pressed") : QStringLiteral("Shortcut"));
}

QString offerText(const QString& chord)
{
    return QStringLiteral("GNOME hands apps no key of their own. Tovik can add a custom shortcut, %1, that starts "
                          "and stops a dictation. Your own shortcuts stay as they are.")
        .arg(chord);
}

} // namespace

View ToggleShortcutScreen(OnboardingModel& model, const QString& chord)
{
    KeyTest& key = model.keyTest();
    const bool lit = key.down() || (model.scenario().renderTime && model.scenario().keyLit);
    OnboardingModel* m = &model;
    const bool made = model.shortcutOutcome && model.shortcutOutcome->made;
    const QString detail = model.shortcutOutcome ? model.shortcutOutcome->message : offerText(chord);
    std::vector<View> buttons;
    if (!made)
        buttons.push_back(OBButton({.title = QStringLiteral("Make it for me"),
                                    .style = OBButtonStyle::outline,
                                    .action = [m] { m->makeShortcut(); }}));
    buttons.push_back(Spacer());
    buttons.push_back(OBButton({.title = QStringLiteral("Yes"),
                                .enabled = key.held() || model.scenario().keyLit,
                                .action = [m] { m->next(); }}));
    View card = OBCard(VStack(HAlign::Leading, 0,
                              {
                                  Text(QStringLiteral("Does the shortcut light up when you press it?"))
                                      .font(design::Fonts::setupQuestion())
                                      .foregroundStyle(OB::text1()),
                                  OBWell(chordCap(chord, lit), 100).padding(Edge::Top, 20),
                                  Text(detail)
                                      .font(design::Fonts::calmLabel())
                                      .foregroundStyle(OB::text3())
                                      .fixedSize(false, true)
                                      .padding(Edge::Top, 14),
                                  HStack(VAlign::Center, 10, std::move(buttons)).padding(Edge::Top, 20),
                              })
                           .frame({.minWidth = 492, .maxWidth = 492}),
                       24);
    View subtitle = HStack(VAlign::Center, 4,
                           {Subtitle(QStringLiteral("Press")), InlineKey(chord), Subtitle(QStringLiteral("to start, and again to stop."))});
    View screen = onboarding::ShortcutTestScreen(model, std::move(subtitle), std::move(card));
    if (model.scenario().renderTime)
        return screen;
    // Only what the desktop's shortcut hands over counts: this window's own keys reach no
    // other application.
    return screen.onAppear([m] {
        m->keyTest().start(m->controller, TovikSettings::triggerKey(), {}, false);
    });
}

} // namespace tovik
