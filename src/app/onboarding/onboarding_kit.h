#pragma once

#include "app/design/svg_icon.h"
#include "core/settings/setting_enums.h"
#include "ui/draw/color.h"
#include "ui/text/font.h"
#include "ui/text/styled_text.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovik::onboarding {

// The onboarding window's own colours: it is always dark.
namespace OB {
ui::Color window();
ui::Color pane();
ui::Color stage();
ui::Color warm();
ui::Color card();
ui::Color well();
ui::Color key();
ui::Color text1();
ui::Color text2();
ui::Color text3();
ui::Color hairline();
ui::Color edge();
ui::Color mint();
ui::Color onMint();
ui::Color ivory();
ui::Color amber();
} // namespace OB

// The kit's own icons, on the 20-unit grid.
namespace OBIcons {
const design::SVGIcon& message();
const design::SVGIcon& help();
const design::SVGIcon& sparkle();
const design::SVGIcon& backArrow();
const design::SVGIcon& pencil();
const design::SVGIcon& mail();
const design::SVGIcon& note();
const design::SVGIcon& wand();
} // namespace OBIcons

ui::Font uiFont(double size, ui::FontWeight weight);
// The onboarding serif (EB Garamond, a free face), upright or italic.
ui::Font garamond(double size, bool italic);

// Heading markup: pieces between asterisks are italic, the asterisks never show.
ui::StyledText obHeading(const QString& markup, double size);

enum class OBButtonStyle { primary, secondary, outline, mint };

struct OBButtonSpec {
    QString title;
    OBButtonStyle style = OBButtonStyle::primary;
    std::optional<design::SVGIcon> icon;
    bool enabled = true;
    double height = 34;
    std::optional<double> width; // none: the title's width; kInfinity fills
    double fontSize = 14;
    std::function<void()> action;
};
ui::View OBButton(OBButtonSpec spec);

struct OBLinkSpec {
    QString title;
    std::optional<design::SVGIcon> icon;
    double size = 14;
    ui::FontWeight weight = ui::FontWeight::Medium;
    ui::Color color = OB::text3();
    std::function<void()> action;
};
ui::View OBLink(OBLinkSpec spec);

struct OBChipSpec {
    QString title;
    std::optional<design::SVGIcon> icon;
    bool chosen = false;
    bool dashed = false; // the border dashed while not chosen
    double height = 36;
    double fontSize = 14;
    std::function<void()> action;
};
ui::View OBChip(OBChipSpec spec);
// A chip's corner radius: 10 from a height of 40, else 9.
double obChipRadius(double height);
// The title and icon colour of a button style.
ui::Color obButtonLabelColor(OBButtonStyle style);

// The raised card and the sunken well of the setup screens.
ui::View OBCard(ui::View content, double padding = 24);
ui::View OBWell(ui::View content, double height, ui::Alignment alignment = ui::Alignment::center());

// A key's name on a small cap inside running text, and the big keycap of the key test:
// the trigger key drawn as printed, lit and sunk while it is held.
ui::View InlineKey(const QString& name);
ui::View BigKeycap(TriggerKey key, bool lit);

// The product's mark in two shades of mint, filling its frame.
ui::View MintMark();
// The product's own application tile: a dark shaded square with the mark.
ui::View TovikTile(double size);
// The warm blurred painting behind the right panes and the sign-in gallery.
ui::View OBGalleryWash();
// Another application's icon from the program's "AppIcons" images (our own drawn tiles);
// a grey rounded square when there is none.
ui::View OBAppIconImage(const QString& name, double size);
// Three window-control dots, drawn as this desktop's title bar has them.
ui::View TrafficLights(double size);

} // namespace tovik::onboarding
