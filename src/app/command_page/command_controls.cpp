#include "app/command_page/command_controls.h"

#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/typography.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QVariant>
#include <algorithm>

namespace tovik::CommandControls {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The page's own colours: the key cap's lifted shadow, and a chip's edge when on and when dashed.
constexpr Tone keyCapShadow{0x000000, 0.35};
constexpr Tone chipEdgeOn{0xFFFFFF, 0.28};
constexpr Tone chipEdgeDashed{0xFFFFFF, 0.22};

// A button style for the page's own controls: they dress the button's label from whether
// the pointer is over it. The style keeps no view of its own: it sits in the environment the
// label is laid out in, and the label's environment modifiers keep that environment, so a
// view held here would keep itself alive.
struct HoverLook {
    std::function<View(const View& label, bool hovered)> look;
    View body(const ButtonConfiguration& button) const { return look(button.label, button.isHovered); }
};

} // namespace

View KeyCap(const QString& key)
{
    const Shape shape = Shape::roundedRect(6);
    return Text(key)
        .font(Fonts::calmLabelBold())
        .foregroundStyle(Calm::text1())
        .lineLimit(1)
        .fixedSize()
        .padding(EdgeInsets{3, 8, 3, 8})
        .background(shape.fill(Calm::secondary()))
        .shadow(keyCapShadow, 0, 0, -1);
}

View Card::body(View content) const
{
    const Shape shape = Shape::roundedRect(16);
    return content.background(shape.fill(fill)).overlay(shape.strokeBorder(edge, 1));
}

namespace {

View segmentRow(const std::vector<QString>& labels, std::optional<size_t> selected, double pad,
                const std::function<void(size_t)>& pick)
{
    std::vector<View> segments;
    for (size_t i = 0; i < labels.size(); ++i) {
        const bool on = selected == i;
        const Shape plate = Shape::roundedRect(8);
        const View face = Text(labels[i])
                              .font(Fonts::calmCaptionMedium())
                              .foregroundStyle(on ? Calm::text1() : Calm::text2())
                              .lineLimit(1)
                              .fixedSize()
                              .padding(Edge::Horizontal, pad)
                              .frame(std::nullopt, 26)
                              .background(plate.fill(on ? Calm::actionOpen() : Color::clear()))
                              .contentShape(plate);
        View segment = Button(animated([pick, i] { pick(i); }, Calm::quick()), face)
                           .accessibilityLabel(labels[i])
                           .id(QString::number(i));
        segments.push_back(segment.accessibilityAddTraits(on ? Trait::Selected : Trait::None));
    }
    const Shape group = Shape::roundedRect(10);
    return HStack(VAlign::Center, 0, std::move(segments))
        .padding(4)
        .background(group.fill(Calm::field()))
        .overlay(group.strokeBorder(Calm::fieldEdge(), 1))
        .fixedSize()
        // One Tab stop, its choices moved through with Left and Right.
        .focusGroup(FocusGroupKind::Horizontal);
}

} // namespace

View SegmentsView(const std::vector<QString>& labels, std::optional<size_t> selected, double pad,
                  std::function<void(size_t)> pick)
{
    // Where a face wider than the design's leaves too little room, the insets give way
    // before the labels are cut.
    return ViewThatFits({segmentRow(labels, selected, pad, pick), segmentRow(labels, selected, std::min(pad, 5.0), pick)},
                        true, false);
}

View PhraseChip(const PhraseChipSpec& spec)
{
    const double height = spec.dashed ? 32 : 36;
    const double inset = spec.dashed ? 14 : 16;
    const View title = Text(spec.title)
                           .font(Fonts::calmLabelMedium())
                           .foregroundStyle(spec.on ? Calm::text1() : Calm::text2())
                           .lineLimit(1)
                           .fixedSize()
                           .padding(Edge::Horizontal, inset)
                           .frame(std::nullopt, height);
    const bool on = spec.on;
    const bool dashed = spec.dashed;
    const HoverLook look{[on, dashed](const View& title, bool hovered) {
        const Shape capsule = Shape::capsule();
        const Color fill = on ? Calm::actionOpen() : hovered ? Calm::hover() : Color::clear();
        const Color edge = on ? Color(chipEdgeOn) : dashed ? Color(chipEdgeDashed) : Calm::fieldEdge();
        const View outline = dashed ? capsule.strokeBorder(edge, StrokeStyle{.lineWidth = 1, .dash = {4, 3}})
                                    : capsule.strokeBorder(edge, 1);
        return title.background(capsule.fill(fill)).overlay(outline).contentShape(capsule);
    }};
    return Button(spec.action, title).buttonStyle(look).accessibilityLabel(spec.title);
}

View RowAction(const RowActionSpec& spec)
{
    const View icon = CalmIcon(spec.icon, 18, 1.6).foregroundStyle(spec.color).frame(34, 34);
    const HoverLook look{[](const View& icon, bool hovered) {
        const Shape plate = Shape::roundedRect(8);
        return icon.background(plate.fill(hovered ? Calm::actionHover() : Color::clear())).contentShape(plate);
    }};
    return Button(spec.action, icon).buttonStyle(look).help(spec.label).accessibilityLabel(spec.label);
}

const QString& aboutPlaceholder()
{
    static const QString text = QStringLiteral("Founder in Lima. Sign off as Ilse.");
    return text;
}

View AboutField(Binding<QString> text)
{
    return WithFieldFocus([text](const FieldFocus& focus, const LayoutContext& ctx) {
        const Environment& env = ctx.env();
        const QString value = text();
        View inner;
        if (env.isSnapshot) {
            inner = Text(value.isEmpty() ? aboutPlaceholder() : value)
                        .foregroundStyle(value.isEmpty() ? Calm::text3() : Calm::text1())
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
        } else {
            TextFieldSpec spec{text, aboutPlaceholder(), TextFieldKind::MultiLine};
            spec.focused = focus.binding;
            spec.placeholderColor = Calm::text3();
            inner = TextField(spec).foregroundStyle(Calm::text1()).accessibilityLabel(QStringLiteral("About me"));
        }
        const bool f = focus.isFocused && !env.isSnapshot;
        const Shape shape = Shape::roundedRect(10);
        return inner.font(Fonts::calmLabel())
            .padding(EdgeInsets{8, 10, 8, 10})
            .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()})
            .frame(std::nullopt, 76)
            .background(shape.fill(Calm::field()))
            .overlay(shape.strokeBorder(f ? Calm::mint() : Calm::fieldEdge(), f ? 1.5 : 1))
            .animation(Calm::quick(), QVariant(f));
    });
}

const SVGIcon& smileIcon()
{
    static const SVGIcon icon{SVGIcon::circle(10, 10, 7)
                                  + QStringLiteral(" M7 11.5 C8 13 12 13 13 11.5 M7.6 8.2 V8.3 M12.4 8.2 V8.3"),
                              QRectF(0, 0, 20, 20), false};
    return icon;
}

} // namespace tovik::CommandControls
