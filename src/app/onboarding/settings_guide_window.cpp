#include "app/onboarding/onboarding_kit.h"
#include "app/design/type_scale.h"
#include "app/onboarding/film_palette.h"
#include "app/onboarding/settings_guide.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;

// The drawn settings window follows the light look of the GNOME-style settings of a Linux
// desktop (a header bar with the window's close button, a flat sidebar, boxed lists with
// switches), at the sizes the guide's script places its pointer on.
namespace {

const Color kWindowInk = SettingsGuide::ink();       // #1D1D1F
const Color kSecondary = SettingsGuide::secondary(); // #6E6E73
const Color kControls = SettingsGuide::controls();   // #3C3C43
const Color kAccent = SettingsGuide::accent();   // the desktop's blue accent

struct SidebarEntry {
    QString name; // empty: a gap
    const SVGIcon* icon = nullptr;
};

const std::vector<SidebarEntry>& sidebar()
{
    static const std::vector<SidebarEntry> entries{
        {QStringLiteral("Notifications"), &SVGIcon::flag()},
        {QStringLiteral("Sound"), &SVGIcon::play()},
        {QStringLiteral("Search"), &SVGIcon::search()},
        {},
        {QStringLiteral("Lock Screen"), &SVGIcon::lock()},
        {QStringLiteral("Privacy & Security"), &SVGIcon::info()},
        {QStringLiteral("Users"), &SVGIcon::setAccount()},
        {QStringLiteral("Apps"), &SVGIcon::home()},
        {},
        {QStringLiteral("Keyboard"), &SVGIcon::dictionary()},
        {QStringLiteral("Mouse & Touchpad"), &SVGIcon::copy()},
    };
    return entries;
}

const QString kChosen = QStringLiteral("Privacy & Security");

View entryRow(const SidebarEntry& entry)
{
    if (entry.name.isEmpty())
        return Spacer().frame(std::nullopt, 8);
    const bool chosen = entry.name == kChosen;
    return HStack(VAlign::Center, 9,
                  {
                      CalmIcon(*entry.icon, 13, 1.8).foregroundStyle(kControls).frame(18, 18),
                      Text(entry.name).font((chosen ? design::Fonts::calmHintSemibold() : design::Fonts::calmHint())).foregroundStyle(kWindowInk).lineLimit(1),
                      Spacer(),
                  })
        .padding(Edge::Horizontal, 7)
        .frame({.maxWidth = kInfinity, .minHeight = 26, .maxHeight = 26})
        .background(Shape::roundedRect(7).fill(chosen ? SettingsGuide::chosen() : Color::clear()))
        .padding(Edge::Horizontal, 8);
}

View flatButton(View icon, double size)
{
    return icon.frame(size, size).background(Shape::roundedRect(7).fill(SettingsGuide::iconTile()));
}

View sidebarView()
{
    std::vector<View> rows;
    for (const SidebarEntry& entry : sidebar())
        rows.push_back(entryRow(entry));
    View header = HStack(VAlign::Center, 0,
                         {
                             flatButton(CalmIcon(SVGIcon::search(), 12, 1.8).foregroundStyle(kControls), 24),
                             Spacer(),
                             Text(QStringLiteral("Settings")).font(design::Fonts::guideWindowTitle()).foregroundStyle(kWindowInk),
                             Spacer(),
                             flatButton(CalmIcon(SVGIcon::more(), 12, 1.8).foregroundStyle(kControls), 24),
                         })
                      .padding(Edge::Horizontal, 10)
                      .frame({.maxWidth = kInfinity, .minHeight = 46, .maxHeight = 46});
    return VStack(HAlign::Leading, 0, {header, VStack(HAlign::Leading, 0, std::move(rows)).padding(Edge::Top, 6), Spacer(0)})
        .frame({.minWidth = 190, .maxWidth = 190, .maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(ColorView(SettingsGuide::sidebar()))
        .overlay(ColorView(SettingsGuide::rule()).frame(1, std::nullopt), Alignment::trailing());
}

View switchView(double s)
{
    return ZStack(Alignment::leading(),
                  {
                      Shape::capsule().fill(SettingsGuide::switchTrack()),
                      Shape::capsule().fill(kAccent).opacity(s),
                      Shape::circle().fill(SettingsGuide::light()).shadow(SettingsGuide::knobShadow(), 1, 0, 1).frame(13, 13).padding(1).offset(s * 11, 0),
                  })
        .frame(26, 15, Alignment::leading());
}

View appRow(View icon, const QString& name, double on, bool divider)
{
    View row = HStack(VAlign::Center, 10,
                      {
                          icon.frame(20, 20),
                          Text(name).font(design::Fonts::calmHint()).foregroundStyle(kWindowInk).lineLimit(1),
                          Spacer(),
                          switchView(on),
                      })
                   .padding(Edge::Horizontal, 12)
                   .frame({.maxWidth = kInfinity, .minHeight = 34, .maxHeight = 34});
    if (!divider)
        return row;
    return row.overlay(ColorView(SettingsGuide::rule()).frame(std::nullopt, 1).padding(Edge::Leading, 44), Alignment::bottom());
}

QString shownName(const QString& name)
{
    return name == QLatin1String("GoogleChrome") ? QStringLiteral("Google Chrome") : name;
}

View paneHeader(const QString& pane)
{
    View back = HStack(VAlign::Center, 0, {CalmIcon(SVGIcon::chevronLeft(), 12, 2).foregroundStyle(kControls).frame(26, 26)})
                    .background(Shape::roundedRect(7).fill(SettingsGuide::iconTile()));
    View close = CalmIcon(SVGIcon::close(), 10, 2.2)
                     .foregroundStyle(kControls)
                     .frame(22, 22)
                     .background(Shape::circle().fill(SettingsGuide::chosen()));
    return ZStack({
                      Text(pane).font(design::Fonts::calmLabelBold()).foregroundStyle(kWindowInk).lineLimit(1),
                      HStack(VAlign::Center, 0, {back, Spacer(), close}),
                  })
        .padding(Edge::Horizontal, 14)
        .frame({.maxWidth = kInfinity, .minHeight = 44, .maxHeight = 44});
}

View smallButton(const QString& title, const Color& ink)
{
    return Text(title).font(design::Fonts::calmFootnote()).foregroundStyle(ink).frame(22, 18).background(Shape::roundedRect(5).fill(SettingsGuide::iconTile()));
}

} // namespace

View TovikRowIcon(double size)
{
    return TovikTile(size);
}

View TovikListRow(double position)
{
    return appRow(TovikRowIcon(20), QStringLiteral("Tovik"), position, false);
}

View SettingsWindow(const QString& pane, const QString& line, const std::vector<GuideApp>& apps, std::optional<double> tovik,
                    double tovikOpacity)
{
    std::vector<View> rows;
    for (size_t i = 0; i < apps.size(); ++i) {
        const bool divider = i + 1 < apps.size() || tovik.has_value();
        rows.push_back(appRow(OBAppIconImage(apps[i].name, 20).clipShape(Shape::roundedRect(4)), shownName(apps[i].name),
                              apps[i].on ? 1 : 0, divider));
    }
    if (tovik)
        rows.push_back(TovikListRow(*tovik).opacity(tovikOpacity));
    View list = VStack(HAlign::Center, 0, std::move(rows))
                    .background(Shape::roundedRect(10).fill(SettingsGuide::light()))
                    .overlay(Shape::roundedRect(10).strokeBorder(SettingsGuide::listEdge(), 1))
                    .padding(Edge::Horizontal, 16);
    View paneView = VStack(HAlign::Leading, 0,
                           {
                               paneHeader(pane),
                               Text(line)
                                   .font(design::Fonts::guideSmallPrint())
                                   .foregroundStyle(kSecondary)
                                   .lineLimit(1)
                                   .padding(Edge::Horizontal, 16)
                                   .frame({.maxWidth = kInfinity, .minHeight = 30, .maxHeight = 30, .alignment = Alignment::leading()}),
                               list,
                               HStack(VAlign::Center, 2,
                                      {smallButton(QStringLiteral("+"), kSecondary), smallButton(QStringLiteral("\u2212"), SettingsGuide::disabledButton())})
                                   .padding(EdgeInsets{8, 16, 0, 16}),
                               Spacer(),
                           })
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                       .background(ColorView(SettingsGuide::ground()));
    return HStack(VAlign::Top, 0, {sidebarView(), paneView})
        .frame(560, 372)
        .clipShape(Shape::roundedRect(14))
        .overlay(Shape::roundedRect(14).strokeBorder(SettingsGuide::windowEdge(), 1))
        // The kit's shadow of the window's shape, a point inside the opaque window so that none
        // of the shape shows at its edge: kept in the kit's blur cache, it costs the guide's
        // frames what a baked one did.
        .background(Shape::roundedRect(14).fill(Color::black()).padding(1).shadow(Color::black(0.5), 35, 0, 30))
        .accessibilityHidden();
}

} // namespace tovik::onboarding
