#include "app/render/design_renders.h"

#include <QImage>
#include <cstdio>

#include "app/components/confirm_modal.h"
#include "app/design/brand_palette.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/level_meter_view.h"
#include "app/design/modal_actions.h"
#include "app/scenario/render_scenario.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_menu.h"
#include "app/design/settings_rows.h"
#include "app/design/surfaces.h"
#include "app/design/toast.h"
#include "app/render/design_sheet.h"
#include "app/render/render_frame.h"
#include "ui/draw/shape.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"

namespace tovik::render {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr double kScale = 2;

View swatches(const std::vector<std::pair<QString, Color>>& colors)
{
    std::vector<View> rows, row;
    for (const auto& [name, color] : colors) {
        row.push_back(VStack(HAlign::Center, 4,
                             {
                                 Shape::roundedRect(8).fill(color).overlay(Shape::roundedRect(8).strokeBorder(Theme::hair2(), 1)).frame(56, 40),
                                 Text(name).font(Fonts::calmCaption()).foregroundStyle(Theme::t3()).lineLimit(1),
                             })
                          .frame(88, std::nullopt));
        if (row.size() == 8)
            rows.push_back(HStack(VAlign::Top, 8, std::exchange(row, {})));
    }
    if (!row.empty())
        rows.push_back(HStack(VAlign::Top, 8, std::move(row)));
    return VStack(HAlign::Leading, 12, std::move(rows)).padding(20);
}

View iconSheet()
{
    const std::vector<const SVGIcon*> icons = {
        &SVGIcon::home(),        &SVGIcon::history(),     &SVGIcon::insights(),    &SVGIcon::cabinet(),   &SVGIcon::dictionary(),
        &SVGIcon::snippets(),    &SVGIcon::invite(),      &SVGIcon::feedback(),    &SVGIcon::settings(),  &SVGIcon::play(),
        &SVGIcon::copy(),        &SVGIcon::flag(),        &SVGIcon::more(),        &SVGIcon::showOriginal(), &SVGIcon::saveAudio(),
        &SVGIcon::trash(),       &SVGIcon::edit(),        &SVGIcon::star(),        &SVGIcon::link(),      &SVGIcon::close(),
        &SVGIcon::check(),       &SVGIcon::arrowRight(),  &SVGIcon::chevronDown(), &SVGIcon::chevronLeft(), &SVGIcon::chevronRight(),
        &SVGIcon::search(),      &SVGIcon::sort(),        &SVGIcon::info(),        &SVGIcon::upload(),    &SVGIcon::plus(),
        &SVGIcon::setGeneral(),  &SVGIcon::setPill(),     &SVGIcon::setSound(),    &SVGIcon::setAccount(), &SVGIcon::setPrivacy(),
        &SVGIcon::setDeveloper(), &SVGIcon::cloudCheck(), &SVGIcon::cloudDown(),   &SVGIcon::external(),  &SVGIcon::mic(),
    };
    std::vector<View> rows, row;
    for (const SVGIcon* icon : icons) {
        row.push_back(CalmIcon(*icon, 24, 1.8).frame(40, 40));
        if (row.size() == 10)
            rows.push_back(HStack(VAlign::Center, 8, std::exchange(row, {})));
    }
    return VStack(HAlign::Leading, 8, std::move(rows)).foregroundStyle(Theme::t1()).padding(20);
}

View typeSheet()
{
    return VStack(HAlign::Leading, 10,
                  {
                      Headline(QStringLiteral("Your profile is *ready.*"), 30).foregroundStyle(Theme::t1()),
                      Headline(QStringLiteral("A smaller headline"), 16).foregroundStyle(Theme::t1()),
                      Text(QStringLiteral("1,234,567")).modifier(StatStyle{32, FontWeight::Black}).foregroundStyle(Theme::t1()),
                      Text(QStringLiteral("98.6 wpm")).modifier(StatStyle{14, FontWeight::Medium}).foregroundStyle(Theme::t3()),
                      Text(QStringLiteral("Calm title")).font(Fonts::calmTitle()).foregroundStyle(Theme::t1()),
                      Text(QStringLiteral("Calm body, medium and bold")).font(Fonts::calmBody()).foregroundStyle(Theme::t1()),
                      Text(QStringLiteral("Calm caption")).font(Fonts::calmCaption()).foregroundStyle(Theme::t3()),
                      Text(QStringLiteral("calm mono 0123456789")).font(Fonts::calmMono()).foregroundStyle(Theme::t3()),
                  })
        .padding(20);
}

QString styleName(CalmButtonStyle s)
{
    switch (s) {
    case CalmButtonStyle::Primary:
        return QStringLiteral("primary");
    case CalmButtonStyle::Secondary:
        return QStringLiteral("secondary");
    case CalmButtonStyle::Destructive:
        return QStringLiteral("destructive");
    case CalmButtonStyle::OnTeal:
        break;
    }
    return QStringLiteral("onteal");
}

// A control centred on a calm ground (the window's), with room around it.
View onCalm(View v)
{
    return v.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).background(ColorView(Calm::window()));
}
View onTeal(View v)
{
    return v.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).modifier(TealSurface{0});
}

std::vector<Sheet> sheets()
{
    std::vector<Sheet> s;
    auto add = [&s](QString name, std::function<View()> build, QSizeF size, Pointer pointer = Pointer::None) {
        s.push_back({std::move(name), std::move(build), size, pointer});
    };
    auto nothing = [] {};

    add(QStringLiteral("palette-theme"), [] {
        return swatches({{QStringLiteral("main"), Theme::main()}, {QStringLiteral("t1"), Theme::t1()}, {QStringLiteral("t3"), Theme::t3()},
                         {QStringLiteral("t4"), Theme::t4()}, {QStringLiteral("hair"), Theme::hair()}, {QStringLiteral("hair2"), Theme::hair2()},
                         {QStringLiteral("fill2"), Theme::fill2()}, {QStringLiteral("cardFill"), Theme::cardFill()},
                         {QStringLiteral("cardEdge"), Theme::cardEdge()}, {QStringLiteral("btn"), Theme::btn()},
                         {QStringLiteral("btnEdge"), Theme::btnEdge()}, {QStringLiteral("mint"), Theme::mint()}, {QStringLiteral("glow"), Theme::glow()},
                         {QStringLiteral("signalInk"), Theme::signalInk()}, {QStringLiteral("signalLine"), Theme::signalLine()},
                         {QStringLiteral("tealLabel"), Theme::tealLabel()}, {QStringLiteral("danger"), Theme::danger()},
                         {QStringLiteral("track"), Theme::track()}, {QStringLiteral("soft"), Theme::soft()}, {QStringLiteral("night"), Theme::night()},
                         {QStringLiteral("searchMark"), Theme::searchMark()}, {QStringLiteral("teal 0"), Theme::teal()[0]},
                         {QStringLiteral("teal 1"), Theme::teal()[1]}, {QStringLiteral("teal 2"), Theme::teal()[2]}});
    }, {760, 300});
    add(QStringLiteral("palette-brand"), [] {
        const InkPalette& ink = Theme::brandInk();
        return swatches({{QStringLiteral("ink c0"), ink.c0}, {QStringLiteral("ink c1"), ink.c1}, {QStringLiteral("ink c2"), ink.c2},
                         {QStringLiteral("ink c3"), ink.c3}, {QStringLiteral("pillNight"), Theme::pillNight()}});
    }, {760, 110});
    add(QStringLiteral("palette-calm"), [] {
        return swatches({{QStringLiteral("window"), Calm::window()}, {QStringLiteral("sidebar"), Calm::sidebar()},
                         {QStringLiteral("raised"), Calm::raised()}, {QStringLiteral("menu"), Calm::menu()}, {QStringLiteral("field"), Calm::field()},
                         {QStringLiteral("well"), Calm::well()}, {QStringLiteral("ink"), Calm::ink()}, {QStringLiteral("avatar"), Calm::avatar()},
                         {QStringLiteral("text1"), Calm::text1()}, {QStringLiteral("text2"), Calm::text2()}, {QStringLiteral("text3"), Calm::text3()},
                         {QStringLiteral("mint"), Calm::mint()}, {QStringLiteral("mintBright"), Calm::mintBright()},
                         {QStringLiteral("mintText"), Calm::mintText()}, {QStringLiteral("onMint"), Calm::onMint()}, {QStringLiteral("teal"), Calm::teal()},
                         {QStringLiteral("danger"), Calm::danger()}, {QStringLiteral("dangerFill"), Calm::dangerFill()},
                         {QStringLiteral("tealGlow"), Calm::tealGlow()}, {QStringLiteral("mintDisabled"), Calm::mintDisabled()}});
    }, {760, 300});
    add(QStringLiteral("palette-insights"), [] {
        std::vector<std::pair<QString, Color>> c;
        for (size_t i = 0; i < InsightsLook::heat().size(); ++i)
            c.push_back({QStringLiteral("heat %1").arg(i), InsightsLook::heat()[i]});
        for (size_t i = 0; i < InsightsLook::shares().size(); ++i)
            c.push_back({QStringLiteral("shares %1").arg(i), InsightsLook::shares()[i]});
        c.push_back({QStringLiteral("depthOnFill"), InsightsLook::depthOnFill()});
        c.push_back({QStringLiteral("area"), InsightsLook::area()});
        c.push_back({QStringLiteral("iconTile"), InsightsLook::iconTile()});
        return onCalm(swatches(c));
    }, {760, 220});
    add(QStringLiteral("type"), typeSheet, {520, 330});
    add(QStringLiteral("icons"), iconSheet, {520, 240});

    add(QStringLiteral("ink-button"), [] { return InkButton(QStringLiteral("Export"), std::nullopt, [] {}); }, {160, 60});
    add(QStringLiteral("ink-button-icon"), [] { return InkButton(QStringLiteral("Export"), SVGIcon::upload(), [] {}); }, {160, 60});
    add(QStringLiteral("ink-button-pressed"), [] { return InkButton(QStringLiteral("Export"), std::nullopt, [] {}); }, {160, 60}, Pointer::Press);
    add(QStringLiteral("soft-button"), [] { return SoftButton(QStringLiteral("Copy"), std::nullopt, Theme::t1(), [] {}); }, {160, 60});
    add(QStringLiteral("soft-button-icon"), [] { return SoftButton(QStringLiteral("Copy"), SVGIcon::copy(), Theme::t1(), [] {}); }, {160, 60});
    add(QStringLiteral("light-button"), [] { return onTeal(LightButton(QStringLiteral("See recap"), [] {})); }, {200, 70});

    add(QStringLiteral("teal-surface"), [] {
        return VStack(HAlign::Leading, 6, {Text(QStringLiteral("Featured card")).font(Fonts::ui(20, FontWeight::Bold)),
                                           Text(QStringLiteral("White text on the lit teal")).font(Fonts::calmBody())})
            .padding(24)
            .frame(320, 160, Alignment::topLeading())
            .modifier(TealSurface{16});
    }, {400, 240});
    add(QStringLiteral("card-surface"), [] {
        return Text(QStringLiteral("A plain card")).foregroundStyle(Theme::t1()).padding(24).frame(320, 120).modifier(CardSurface{16});
    }, {400, 180});
    add(QStringLiteral("teal-band"), [] { return TealBand(); }, {540, 300});
    add(QStringLiteral("page-scroll"), [] {
        std::vector<View> rows;
        for (int i = 0; i < 20; ++i)
            rows.push_back(Text(QStringLiteral("Row %1").arg(i + 1)).foregroundStyle(Theme::t1()).frame(std::nullopt, 40));
        return PageScroll(VStack(HAlign::Leading, 0, std::move(rows)).padding(20));
    }, {300, 240});

    for (CalmButtonStyle style : {CalmButtonStyle::Primary, CalmButtonStyle::Secondary, CalmButtonStyle::Destructive, CalmButtonStyle::OnTeal}) {
        const QString base = QStringLiteral("calm-button-") + styleName(style);
        auto wrap = [style](View v) { return style == CalmButtonStyle::OnTeal ? onTeal(v) : onCalm(v); };
        for (bool enabled : {true, false})
            for (Pointer p : {Pointer::None, Pointer::Hover}) {
                const QString name = base + (enabled ? QString() : QStringLiteral("-disabled")) + (p == Pointer::Hover ? QStringLiteral("-hover") : QString());
                add(name, [=] { return wrap(CalmButton({.title = QStringLiteral("Continue"),
                                                        .style = style,
                                                        .enabled = enabled,
                                                        .action = [] {}})); }, {200, 80}, p);
            }
    }
    add(QStringLiteral("calm-button-compact-icon"), [] {
        return onCalm(CalmButton({.title = QStringLiteral("Copy"),
                                  .icon = SVGIcon::copy(),
                                  .style = CalmButtonStyle::Secondary,
                                  .compact = true,
                                  .action = [] {}}));
    }, {200, 80});
    for (bool dark : {false, true})
        for (Pointer p : {Pointer::None, Pointer::Hover}) {
            const QString name = QStringLiteral("close-button") + (dark ? QStringLiteral("-ondark") : QString()) + (p == Pointer::Hover ? QStringLiteral("-hover") : QString());
            add(name, [dark] {
                View v = CalmCloseButton(QStringLiteral("Close"), dark, 32, [] {});
                return dark ? onTeal(v) : onCalm(v);
            }, {80, 80}, p);
        }
    add(QStringLiteral("switch-on"), [] { return onCalm(CalmSwitch(Binding<bool>::constant(true), QStringLiteral("Sound"))); }, {100, 60});
    add(QStringLiteral("switch-off"), [] { return onCalm(CalmSwitch(Binding<bool>::constant(false), QStringLiteral("Sound"))); }, {100, 60});
    add(QStringLiteral("settings-switch-disabled"), [] {
        return onCalm(SettingsSwitch(Binding<bool>::constant(true), QStringLiteral("Sound"), false));
    }, {100, 60});
    add(QStringLiteral("text-field-empty"), [] {
        return onCalm(CalmTextField(QStringLiteral("Name"), QStringLiteral("Your name"), Binding<QString>::constant({})).frame(280, std::nullopt));
    }, {320, 110});
    add(QStringLiteral("text-field-filled"), [] {
        return onCalm(CalmTextField(std::nullopt, QStringLiteral("Your name"), Binding<QString>::constant(QStringLiteral("Ada"))).frame(280, std::nullopt));
    }, {320, 90});
    add(QStringLiteral("avatar"), [] { return onCalm(CalmAvatar(QStringLiteral("A"))); }, {60, 60});
    for (float level : {0.0f, 0.5f, 1.0f})
        add(QStringLiteral("level-meter-%1").arg(int(level * 100)), [level] { return onCalm(SettingsLevelMeter(level)); }, {60, 70});

    add(QStringLiteral("confirm-modal"), [] {
        return onCalm(components::ConfirmModal{QStringLiteral("Delete this dictation?"), QStringLiteral("It goes from your history for good."),
                                   QStringLiteral("Delete"), QStringLiteral("Cancel"), true, 440, [] {}}
                          .body());
    }, {520, 320});
    add(QStringLiteral("confirm-modal-plain"), [] {
        return onCalm(components::ConfirmModal{QStringLiteral("Start over?"), std::nullopt, QStringLiteral("Start over"), QStringLiteral("Cancel"), false, 440, [] {}}.body());
    }, {520, 260});

    add(QStringLiteral("settings-card"), [] {
        return onCalm(SettingsSection(QStringLiteral("General"),
                                      {SettingsCard(20, {
                                                            SettingsRow({.title = QStringLiteral("Launch at login"),
                                                                         .detail = SettingsDetail(QStringLiteral("Start Tovik when you log in.")),
                                                                         .control = SettingsSwitch(Binding<bool>::constant(true), QStringLiteral("Launch at login"), true)}),
                                                            SettingsRow({.title = QStringLiteral("Version"),
                                                                         .control = SettingsValue(QStringLiteral("0.1.0 (build 1)"))}),
                                                            SettingsRow({.title = QStringLiteral("Signed in"),
                                                                         .control = SettingsBadge(QStringLiteral("Active"))}),
                                                            SettingsRow({.title = QStringLiteral("Shortcut"),
                                                                         .control = HStack(VAlign::Center, 4, {SettingsKey(QStringLiteral("Ctrl")), SettingsKey(QStringLiteral("K"))})}),
                                                            SettingsRow({.title = QStringLiteral("Dimmed row"),
                                                                         .detail = SettingsDetail(QStringLiteral("Shown faded.")),
                                                                         .last = true,
                                                                         .dimmed = true,
                                                                         .control = SettingsCheck(true)}),
                                                        })})
                          .padding(24));
    }, {640, 520});
    add(QStringLiteral("badge-key-check"), [] {
        return onCalm(HStack(VAlign::Center, 12, {SettingsBadge(QStringLiteral("Saved")), SettingsKey(QString()), SettingsKey(QStringLiteral("Right Super")),
                                                  SettingsCheck(true), SettingsCheck(false)}));
    }, {420, 70});
    add(QStringLiteral("toast"), [] { return onCalm(ToastHost(ToastMessage{QStringLiteral("Copied"), SVGIcon::check()})); }, {420, 160});
    add(QStringLiteral("toast-long"), [] {
        return onCalm(ToastHost(ToastMessage{QStringLiteral("A message long enough to need a second line, and then more words than two lines can hold, so it ends with an ellipsis"),
                                             SVGIcon::info()}).frame(420, 200));
    }, {460, 220});

    auto menuSpec = [](QString label, bool withDetail, bool enabled) {
        SettingsMenuSpec spec;
        spec.label = std::move(label);
        spec.choices = {{1, QStringLiteral("Automatic"), withDetail ? std::optional<QString>(QStringLiteral("Follows the system")) : std::nullopt},
                        {2, QStringLiteral("English"), std::nullopt},
                        {3, QStringLiteral("German"), std::nullopt}};
        spec.selection = Binding<QVariant>::constant(QVariant(2));
        spec.enabled = enabled;
        return spec;
    };
    add(QStringLiteral("menu"), [=] { return onCalm(SettingsMenu(menuSpec(QStringLiteral("Language"), false, true))); }, {280, 80});
    add(QStringLiteral("menu-hover"), [=] { return onCalm(SettingsMenu(menuSpec(QStringLiteral("Language"), false, true))); }, {280, 80}, Pointer::Hover);
    add(QStringLiteral("menu-disabled"), [=] { return onCalm(SettingsMenu(menuSpec(QStringLiteral("Language"), false, false))); }, {280, 80});
    s.push_back({QStringLiteral("menu-open"),
                 [=] {
                     return withScenario(onCalm(SettingsMenu(menuSpec(QStringLiteral("Language"), true, true)).padding(Edge::Top, 24).frame({.maxHeight = kInfinity, .alignment = Alignment::top()})),
                                         std::make_shared<const RenderScenario>(RenderScenario{.shown = {.menuOpen = QStringLiteral("Language")}}));
                 },
                 {460, 300}, Pointer::None});

    for (CalmButtonStyle style : {CalmButtonStyle::Primary, CalmButtonStyle::Secondary, CalmButtonStyle::Destructive, CalmButtonStyle::OnTeal}) {
        auto wrap = [style](View v) { return style == CalmButtonStyle::OnTeal ? onTeal(v) : onCalm(v); };
        for (bool enabled : {true, false})
            for (Pointer p : {Pointer::None, Pointer::Hover}) {
                const QString name = QStringLiteral("settings-button-") + styleName(style) + (enabled ? QString() : QStringLiteral("-disabled")) +
                                     (p == Pointer::Hover ? QStringLiteral("-hover") : QString());
                add(name, [=] { return wrap(SettingsButton(QStringLiteral("Check now"), SVGIcon::arrowRight(), style, enabled, std::nullopt, [] {})); }, {220, 80}, p);
            }
    }
    for (bool destructive : {false, true})
        for (bool bold : {false, true})
            for (Pointer p : {Pointer::None, Pointer::Hover}) {
                const QString name = QStringLiteral("text-button") + (destructive ? QStringLiteral("-destructive") : QString()) +
                                     (bold ? QStringLiteral("-bold") : QString()) + (p == Pointer::Hover ? QStringLiteral("-hover") : QString());
                add(name, [=] { return onCalm(SettingsTextButton(QStringLiteral("Sign out"), destructive, bold, SVGIcon::external(), [] {})); }, {200, 60}, p);
            }
    for (bool chosen : {false, true})
        for (bool enabled : {true, false})
            for (Pointer p : {Pointer::None, Pointer::Hover}) {
                const QString name = QStringLiteral("tile") + (chosen ? QStringLiteral("-chosen") : QString()) + (enabled ? QString() : QStringLiteral("-dimmed")) +
                                     (p == Pointer::Hover ? QStringLiteral("-hover") : QString());
                add(name, [=] {
                    return onCalm(SettingsTile({.title = QStringLiteral("Built-in microphone"),
                                                .detail = QStringLiteral("Used for every dictation"),
                                                .chosen = chosen,
                                                .enabled = enabled,
                                                .minHeight = 72.0,
                                                .action = [] {},
                                                .accessory = chosen ? SettingsLevelMeter(0.62f) : EmptyView()})
                                      .padding(20));
                }, {420, 120}, p);
            }
    add(QStringLiteral("segmented"), [] {
        return onCalm(SettingsSegmented(QStringLiteral("Range"), {{1, QStringLiteral("Week")}, {2, QStringLiteral("Month")}, {3, QStringLiteral("Year")}},
                                        Binding<QVariant>::constant(QVariant(2))));
    }, {320, 80});
    add(QStringLiteral("segmented-none"), [] {
        return onCalm(SettingsSegmented(QStringLiteral("Range"), {{1, QStringLiteral("Week")}, {2, QStringLiteral("Month")}},
                                        Binding<QVariant>::constant(QVariant(9))));
    }, {320, 80});
    (void)nothing;
    return s;
}

// A state reached by the pointer: the view is hosted, the pointer moved onto (and held
// on) its centre, its animations run out, and the tree drawn at the render's scale.
QImage liveImage(const View& view, QSizeF size, Pointer pointer, ColorScheme scheme)
{
    ManualTimeSource clock(0);
    ViewHost host([view] { return view; });
    host.environment().colorScheme = scheme;
    host.setTimeSource(&clock);
    host.resize(size.toSize());
    host.renderNow();
    const QPointF centre(size.width() / 2, size.height() / 2);
    host.pointerMove(centre);
    if (pointer == Pointer::Press)
        host.pointerPress(centre);
    for (int i = 0; i < 3; ++i) {
        host.renderNow();
        clock.advance(1);
    }
    host.renderNow();
    QImage image(QSize(int(size.width() * kScale), int(size.height() * kScale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    paintTree(image, host.placed(), kScale, host.runtime(), Qt::transparent);
    return image;
}

} // namespace

void renderDesign(const QDir& folder)
{
    std::vector<Sheet> all = sheets();
    for (Sheet& sheet : componentSheets())
        all.push_back(std::move(sheet));
    for (const Sheet& sheet : all) {
        for (ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            const QString name = sheet.name + (scheme == ColorScheme::Light ? QStringLiteral("-light") : QStringLiteral("-dark"));
            const View view = sheet.build().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).background(ColorView(Theme::main()));
            if (sheet.pointer == Pointer::None) {
                writePng(view.colorScheme(scheme), name, folder, {sheet.size, kScale, false});
            } else {
                const QImage image = liveImage(view, sheet.size, sheet.pointer, scheme);
                image.save(folder.filePath(name + QStringLiteral(".png")), "PNG");
            }
        }
    }
    std::printf("Wrote design renders to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::render
