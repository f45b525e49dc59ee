#include "app/shell/permissions_view.h"

#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/onboarding/permissions_model.h"
#include "app/onboarding/wayland_setup.h"
#include "platform/wayland/wayland_key_source.h"
#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/with_setting.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// A row's faint ground: dark on a light window, light on a dark one.
constexpr design::Tone kRowOnLight{0x000000, 0.04};
constexpr design::Tone kRowOnDark{0xFFFFFF, 0.04};

struct Row {
    bool inOrder;
    QString title;
    QString detail;
    QString button;              // empty: no button even when the row is not in order
    std::function<void()> action;
    bool buttonWhenInOrder = false; // a change the user may make at any time
    std::optional<View> control;    // a switch in place of the button
};

View rowView(const Row& row)
{
    std::vector<View> line{
        CalmIcon(row.inOrder ? SVGIcon::check() : SVGIcon::close(), 18, 2)
            .foregroundStyle(row.inOrder ? Calm::mintBright() : Calm::text2())
            .frame(22, std::nullopt),
        // The words take the row's width, the button its own: an explanation is never cut.
        VStack(HAlign::Leading, 2,
               {
                   Text(row.title).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                   Text(row.detail).font(Fonts::calmCaption()).foregroundStyle(Calm::text2()).fixedSize(false, true),
               })
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
    };
    if ((!row.inOrder || row.buttonWhenInOrder) && !row.button.isEmpty())
        line.push_back(CalmButton({.title = row.button,
                                   .style = CalmButtonStyle::Secondary,
                                   .compact = true,
                                   .action = row.action}));
    if (row.control)
        line.push_back(*row.control);
    return HStack(VAlign::Top, 12, std::move(line))
        .padding(10)
        .background(Shape::roundedRect(8).fill(Color::dynamic(kRowOnLight, kRowOnDark)))
        .accessibilityElement(AccessibilityChildren::Contain);
}

} // namespace

View PermissionsView(PermissionsModel& model, std::function<void()> onContinue)
{
    const QString trigger = LinuxReading::of(displayName(model.trigger));
    PermissionsModel* m = &model;
    std::vector<Row> rows{
        // The sound server gives every program the microphone: a missing row means no input.
        {model.mic == Permissions::Status::granted, QStringLiteral("Microphone"),
         QStringLiteral("Hears you only while you hold the dictation key."), {}, {}},
        {model.ax, QStringLiteral("Accessibility"),
         QStringLiteral("Pastes text into the field you're typing in, and swallows Esc to cancel.")
             + (!model.ax && model.axRefused
                    ? u' ' + Permissions::accessibilityAdvice(true, qEnvironmentVariable("XDG_CURRENT_DESKTOP"))
                    : QString()),
         QStringLiteral("Turn On"), [m] {
             m->axRefused = !Permissions::requestAccessibility();
             m->refresh();
         }},
        {model.input, QStringLiteral("Input Monitoring"), QStringLiteral("Notices when you hold ") + trigger + u'.', {}, {}},
    };
    if (model.wayland) {
        const QString swayKey = platform::WaylandKeySource::swayKeyName(rawValue(model.trigger)).value_or(QStringLiteral("Super_R"));
        rows.back() = {true, QStringLiteral("Dictation key"), WaylandSetup::triggerHelp(*model.wayland, swayKey), {}, {}};
        // The desktop owns a portal shortcut's key: its own dialog changes it.
        if (model.wayland->keys == platform::BackendNames::globalShortcuts && model.configureShortcut)
            rows.back() = {true, rows.back().title, rows.back().detail, QStringLiteral("Change Key"),
                           [m] { m->configureShortcut(); }, true};
        rows.push_back({model.wayland->text != platform::BackendNames::none && model.wayland->clipboard != platform::BackendNames::none,
                        QStringLiteral("Wayland"), WaylandSetup::backendsLine(*model.wayland), {}, {}});
        rows.push_back({true, QStringLiteral("Read key devices"), WaylandSetup::keyDevicesDetail(trigger),
                        {}, {}, false,
                        WithSetting(TovikSettings::readKeyDevices,
                                    [](Binding<bool> on) { return CalmSwitch(on, QStringLiteral("Read key devices")); })});
    }
    std::vector<View> content{
        VStack(HAlign::Leading, 4,
               {
                   Text(QStringLiteral("Set up ") + Brand::name()).font(Fonts::setupTitle()).foregroundStyle(Calm::text1()),
                   Text(LinuxReading::of(QStringLiteral("Three permissions, one keyboard setting. This window updates live.")))
                       .font(Fonts::calmBody())
                       .foregroundStyle(Calm::text2()),
               }),
    };
    for (const Row& row : rows)
        content.push_back(rowView(row));
    const bool ready = model.mic == Permissions::Status::granted && model.ax && model.input;
    if (ready) {
        std::vector<View> footer{
            HStack(VAlign::Center, 8,
                   {
                       CalmIcon(SVGIcon::check(), 16, 2).foregroundStyle(Calm::mintBright()),
                       Text(QStringLiteral("All set. Hold ") + trigger + QStringLiteral(" and talk."))
                           .font(Fonts::calmBody())
                           .foregroundStyle(Calm::text1()),
                   }),
            Spacer(),
        };
        if (onContinue)
            footer.push_back(CalmButton({.title = QStringLiteral("Continue"),
                                         .style = CalmButtonStyle::Primary,
                                         .action = std::move(onContinue)}));
        content.push_back(HStack(VAlign::Center, 12, std::move(footer)));
    } else {
        content.push_back(Text(LinuxReading::of(QStringLiteral("If a switch is on but still shows ✗, quit and reopen ")) + Brand::name() + u'.')
                              .font(Fonts::calmCaption())
                              .foregroundStyle(Calm::text3()));
    }
    return VStack(HAlign::Leading, 14, std::move(content)).padding(24);
}

} // namespace tovik
