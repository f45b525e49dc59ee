#include "app/insights_page/card_kit.h"

#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "ui/draw/shape.h"
#include "ui/interact/hover_surface.h"
#include "ui/interact/shown_state.h"
#include "ui/view/lazy.h"
#include "ui/view/popup.h"
#include "ui/text/text_view.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

double Css::spacing() const
{
    return std::max(0.0, size * (multiple - 1));
}

double Css::padding() const
{
    return size * (multiple - 1) / 2;
}

View Css::body(View text) const
{
    return text.lineSpacing(spacing()).padding(Edge::Vertical, padding());
}

View InsightCard(double padding, double spacing, std::vector<View> content)
{
    return VStack(HAlign::Leading, spacing, std::move(content))
        .padding(padding)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .background(Shape::roundedRect(16).fill(Calm::raised()))
        .overlay(Shape::roundedRect(16).strokeBorder(Calm::hairline(), 1));
}

View TealCard(double horizontal, double vertical, double spacing, std::vector<View> content)
{
    return VStack(HAlign::Leading, spacing, std::move(content))
        .padding(Edge::Horizontal, horizontal)
        .padding(Edge::Vertical, vertical)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()})
        .background(Shape::roundedRect(16).fill(Calm::teal()));
}

View CardLabel(const QString& text, const Color& color)
{
    return Text(text).font(Fonts::calmCaptionMedium()).foregroundStyle(color).modifier(Css{12, 1.1});
}

View DisplayNumber(const QString& text, double size, const Color& color)
{
    // Proportional digits: the face's tabular "1" stands in a cell so wide that "132" read
    // as "1 32", and these numbers never count up in place.
    return Text(text)
        .font(Fonts::ui(size, FontWeight::Bold))
        .tracking(size * (size >= 36 ? -0.03 : -0.02))
        .foregroundStyle(color)
        .lineLimit(1)
        .minimumScaleFactor(0.6)
        .frame(std::nullopt, size * 1.2);
}

namespace {

View titleRow(View title, const std::optional<View>& note)
{
    std::vector<View> row{title, Spacer(12)};
    if (note)
        row.push_back(*note);
    return HStack(VAlign::FirstTextBaseline, std::nullopt, std::move(row));
}

} // namespace

View PanelTitle(const QString& text, const std::optional<QString>& note)
{
    const View title = Text(text).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()).modifier(Css{16, 1.1});
    std::optional<View> noteView;
    if (note)
        noteView = Text(*note).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1).modifier(Css{12, 1.1});
    return titleRow(title, noteView);
}

View BigTitle(const QString& text, const std::optional<QString>& note)
{
    const View title = Text(text)
                           .font(Fonts::calmTitle())
                           .tracking(-0.56)
                           .foregroundStyle(Calm::text1())
                           .lineLimit(1)
                           .minimumScaleFactor(0.7)
                           .modifier(Css{28, 1.1});
    std::optional<View> noteView;
    if (note)
        noteView = CardLabel(*note, Calm::text3());
    return titleRow(title, noteView);
}

View TipCard(const QString& text, double width)
{
    return Text(text)
        .font(Fonts::calmCaption())
        .foregroundStyle(Calm::text1())
        .modifier(Css{12, 1.25})
        .fixedSize(false, true)
        .frame({.minWidth = width, .maxWidth = width, .alignment = Alignment::leading()})
        .padding(Edge::Horizontal, 12)
        .padding(Edge::Vertical, 8)
        .background(Shape::roundedRect(8).fill(Calm::ink()))
        .overlay(Shape::roundedRect(8).strokeBorder(Calm::modalEdge(), 1));
}

namespace {

// The icon lights under the pointer or the keyboard's focus and the tip opens above the whole line; a render shows
// the tip it names by the icon's identifier.
struct InfoLineFace {
    InfoLineSpec spec;
    bool snapshot = false;
    bool named = false;

    View body(const ButtonConfiguration& line) const
    {
        const View icon = CalmIcon(SVGIcon::info(), 15, 1.5)
                              .foregroundStyle(line.isHovered ? Calm::text2() : Calm::text3())
                              .frame(15, 15)
                              .background(ColorView(Color::clear())) // its own element, to name (the glyph is hidden)
                              .contentShape(Shape::rect())
                              .accessibilityElement(AccessibilityChildren::Ignore)
                              .accessibilityLabel(QStringLiteral("About this number"))
                              .accessibilityHint(spec.tip)
                              .accessibilityIdentifier(spec.key)
                              .focusable(true); // a keyboard user on it lights the line and opens the tip
        std::vector<View> row{line.label};
        if (spec.trailing)
            row.push_back(Spacer(8));
        row.push_back(icon);
        Popup tip = Popup::tooltip(snapshot ? named : line.isHovered, TipCard(spec.tip, spec.width));
        tip.placement = {.edge = PopupEdge::Above,
                         .along = spec.trailing ? PopupAlign::Trailing : PopupAlign::Leading,
                         .gap = spec.gap};
        tip.delay = 0.1;
        return HStack(VAlign::Center, spec.iconSpacing, std::move(row)).modifier(tip);
    }
};

} // namespace

View InfoLine(InfoLineSpec spec)
{
    // Hovering lights the icon and opens the tip in the host's panel: the row keeps its size.
    return EnvironmentReader([spec](const Environment& env) {
        const bool named = shownTooltip(env, spec.key);
        // The label lets the pointer through: only the icon opens the tip.
        const View label = spec.label.allowsHitTesting(false);
        return HoverSurface(label, InfoLineFace{.spec = spec, .snapshot = env.isSnapshot, .named = named}).zIndex(named ? 10 : 0);
    });
}

} // namespace tovik
