#include "app/onboarding/step_screen.h"
#include "app/design/type_scale.h"
#include "app/onboarding/screen_palette.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/onboarding/settings_guide.h"
#include "app/onboarding/permissions_model.h"
#include "core/text/linux_reading.h"
#include "ui/time/transition.h"

namespace tovik {

using namespace step_screen;

namespace {

enum class Item { accessibility, microphone, input };

struct ItemText {
    Item item;
    QString waiting;
    QString detail;
    QString tip;
    QString done;
    GuideStage stage;
};

// The permissions of this desktop: the accessibility bus, the sound server's input and
// the X server's key events (XInput2).
const QList<ItemText>& items()
{
    static const QList<ItemText> table{
        {Item::accessibility, QStringLiteral("Allow Tovik to put your words in any text box"),
         QStringLiteral("This lets Tovik type what you say right where your cursor is."),
         QStringLiteral("Your desktop calls this Accessibility. Tovik uses it to paste into the app you're in and to notice your key."),
         QStringLiteral("Tovik can now paste text anywhere"), GuideStage::accessibility},
        {Item::microphone, QStringLiteral("Allow Tovik to use your microphone"),
         QStringLiteral("Tovik only listens while you hold your key."),
         QStringLiteral("Nothing is recorded until you hold your key, and recording stops when you let go."),
         QStringLiteral("Tovik can now use your microphone"), GuideStage::microphone},
        {Item::input, QStringLiteral("Allow Tovik to notice your key"),
         QStringLiteral("Tovik watches for your dictation key and nothing else."),
         QStringLiteral("Your desktop's X server reports keys through XInput2; without it the key can't start dictation."),
         QStringLiteral("Tovik can now notice your key"), GuideStage::input},
    };
    return table;
}

bool isDone(const PermissionsModel& p, Item item)
{
    switch (item) {
    case Item::accessibility:
        return p.ax;
    case Item::microphone:
        return p.mic == Permissions::Status::granted;
    case Item::input:
        return p.input;
    }
    return false;
}

View hairlineRow(View content)
{
    return content.padding(EdgeInsets{18, 22, 18, 22}).overlay(Shape::roundedRect(12).strokeBorder(OB::hairline(), 1));
}

View pendingLine(const QString& text)
{
    return hairlineRow(Text(text).font(design::Fonts::calmSubheadlineMedium()).foregroundStyle(OB::text2()));
}

View activeCard(const ItemText& t, const QString& detail, std::function<void()> allow)
{
    return VStack(HAlign::Leading, 0,
                  {
                      Text(t.waiting).font(design::Fonts::calmSubheadlineBold()).foregroundStyle(OB::text1()).fixedSize(false, true),
                      Text(detail)
                          .font(design::Fonts::calmLabel())
                          .foregroundStyle(OB::text3())
                          .lineSpacing(3)
                          .fixedSize(false, true)
                          .padding(Edge::Top, 8),
                      HStack(VAlign::Center, 12,
                             {
                                 OBButton({.title = QStringLiteral("Allow"), .action = std::move(allow)}),
                                 CalmIcon(SVGIcon::info(), 20, 1.4)
                                     .foregroundStyle(OB::text3())
                                     .background(ColorView(Color::clear())) // its own element, to name (the glyph is hidden)
                                     .help(t.tip) // under the pointer, on the keyboard's focus, and read as its description
                                     .focusable(true)
                                     .accessibilityLabel(QStringLiteral("About this permission")),
                             })
                          .padding(Edge::Top, 18),
                  })
        .padding(22)
        .frame({.minWidth = 380, .maxWidth = 380, .alignment = Alignment::leading()})
        .background(Shape::roundedRect(12).fill(ScreenShade::stepFill()))
        .overlay(Shape::roundedRect(12).strokeBorder(OB::hairline(), 1))
        .transition(Transition::opacity());
}

// The card's line under its title: for accessibility, also what Allow does here, and what to
// do on this desktop once the bus refused.
QString detailOf(const ItemText& t, const PermissionsModel& perms)
{
    if (t.item != Item::accessibility)
        return t.detail;
    return t.detail + u' ' + Permissions::accessibilityAdvice(perms.axRefused, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

// "Allow" does what the permissions panel does: accessibility switches the bus on; the
// microphone and the key events have nothing to grant here and are read again.
void allow(PermissionsModel& perms, Item item)
{
    if (item == Item::accessibility)
        perms.axRefused = !Permissions::requestAccessibility();
    perms.refresh();
}

} // namespace

namespace onboarding {

View DoneLine(const QString& text)
{
    return hairlineRow(HStack(VAlign::Center, 10,
                              {
                                  Text(text).font(design::Fonts::calmSubheadlineMedium()).foregroundStyle(OB::text1()),
                                  CalmIcon(SVGIcon::check(), 16, 1.8).foregroundStyle(OB::text1()),
                              }))
        .transition(Transition::opacity());
}

} // namespace onboarding

View PermissionsScreen(OnboardingModel& model, PermissionsModel& perms)
{
    std::optional<ItemText> active;
    for (const ItemText& t : items())
        if (!isDone(perms, t.item)) {
            active = t;
            break;
        }
    std::vector<View> column{PaneTitle(QStringLiteral("Give Tovik permissions\non your computer")).padding(Edge::Bottom, 18)};
    PermissionsModel* p = &perms;
    for (const ItemText& t : items()) {
        View row = isDone(perms, t.item)           ? DoneLine(t.done)
                   : active && active->item == t.item ? activeCard(t, detailOf(t, perms), [p, item = t.item] { allow(*p, item); })
                                                      : pendingLine(t.waiting);
        column.push_back(row.id(t.waiting));
    }
    const QString activeName = active ? active->waiting : QString();
    View left = VStack(HAlign::Leading, 14, std::move(column)).animation(Animation::spring(0.4, 0.85), activeName);
    // The guide's scenes are placed for an 820-point pane; what they use lies within 620 x 700.
    View right = FittedScene(SystemSettingsGuide(active ? active->stage : GuideStage::done, model.scenario().renderTime),
                             QSizeF(820, 844), QSizeF(620, 700));
    OnboardingModel* m = &model;
    View content = SplitScreen(model, true, left, right,
                               perms.allRequiredGranted()
                                   ? PaneButton(QStringLiteral("Continue"), true, [m] { m->next(); }).transition(Transition::opacity())
                                   : View());
    if (model.scenario().renderTime)
        return content;
    // Grants come in while the screen is up: the model reads them every second. A grant takes
    // its card, and the Allow that held the focus, away: the focus goes on to the next card's
    // Allow, or to Continue once all are granted.
    return content
        .onAppear([p] {
            p->refresh();
            p->startPolling();
        })
        .onChange(QVariant(activeName), [m](const QVariant&) { m->placeStepFocusAgain(); });
}

View ThanksScreen(OnboardingModel& model)
{
    std::vector<View> column{PaneTitle(QStringLiteral("Thanks for trusting us.\nYour words stay *yours.*")).padding(Edge::Bottom, 18)};
    for (const ItemText& t : items())
        column.push_back(DoneLine(t.done));
    OnboardingModel* m = &model;
    return SplitScreen(model, true, VStack(HAlign::Leading, 14, std::move(column)), VaultPane(true, model.scenario().renderTime),
                       PaneButton(QStringLiteral("Continue"), true, [m] { m->next(); }));
}

} // namespace tovik
