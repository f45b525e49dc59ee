#include "app/history_page/history_controls.h"

#include "app/design/buttons.h"
#include "app/design/button_fills.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/history_page/history_pop_up.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr double kMenuWidth = 230;

// The filter button's colours follow the pointer and the open menu.
struct FilterFace {
    bool open = false;
    View body(const ButtonConfiguration& button) const
    {
        const Color color = button.isHovered || open ? Calm::text1() : Calm::text2();
        return button.label.foregroundStyle(color).animation(Calm::quick(), button.isHovered);
    }
};

struct MoreFace {
    bool open = false;
    View body(const ButtonConfiguration& button) const
    {
        const Color fill = open ? Calm::actionOpen() : button.isHovered ? Calm::actionHover() : Calm::searchFill();
        return button.label.background(Shape::roundedRect(8).fill(fill)).animation(Calm::quick(), button.isHovered);
    }
};

struct CopyFace {
    View body(const ButtonConfiguration& button) const
    {
        // Filled as a primary button.
        const design::ButtonFills& fills = design::buttonFills(design::CalmButtonStyle::Primary);
        const Color fill = button.isHovered ? fills.hovered : fills.normal;
        return PressStyle{}.body({button.label.background(Shape::roundedRect(8).fill(fill)), button.isPressed,
                                  button.isHovered, button.isEnabled})
            .animation(Calm::quick(), button.isHovered);
    }
};

struct SegmentFace {
    bool chosen = false;
    View body(const ButtonConfiguration& button) const
    {
        return button.label.background(Shape::roundedRect(6).fill(chosen ? Calm::actionOpen() : Color::clear()));
    }
};

} // namespace

QString threeDotsPath()
{
    return SVGIcon::circle(4.5, 10, 1.4) + u' ' + SVGIcon::circle(10, 10, 1.4) + u' ' + SVGIcon::circle(15.5, 10, 1.4);
}

View HistoryFilterMenu(const HistoryFilterMenuSpec& spec)
{
    return HistoryMenuButton({
        .items = spec.items,
        .label = HStack(VAlign::Center, 4,
                        {
                            Text(spec.title).font(Fonts::calmBody()).lineLimit(1),
                            CalmIcon(SVGIcon::chevronDown(), 14, 1.8),
                        })
                     .contentShape(Shape::rect()),
        .dress = [](View button, bool open) { return button.buttonStyle(FilterFace{open}); },
        .accessibilityLabel = spec.title,
        .anchorWidth = kMenuWidth,
    });
}

View DetailMore(const std::vector<components::HoverMenuItem>& items, bool drawOpen)
{
    static const SVGIcon dots{threeDotsPath(), QRectF(0, 0, 20, 20), true};
    return HistoryMenuButton({
               .items = items,
               .label = CalmIcon(dots, 16, 1.6)
                            .foregroundStyle(Calm::text2())
                            .padding(Edge::Horizontal, 12)
                            .frame(std::nullopt, 34)
                            .contentShape(Shape::rect()),
               .dress = [](View button, bool open) { return button.buttonStyle(MoreFace{open}); },
               .accessibilityLabel = QStringLiteral("More actions"),
               .tooltip = QStringLiteral("More"),
               .drawOpen = drawOpen,
           })
        .zIndex(1);
}

View DetailSwitch(const QStringList& options, const QString& selection, std::function<void(const QString&)> choose)
{
    std::vector<View> segments;
    for (const QString& option : options) {
        const bool chosen = option == selection;
        View segment = Button([choose, option] { choose(option); },
                              Text(option)
                                  .font(Fonts::calmCaptionMedium())
                                  .foregroundStyle(chosen ? Calm::text1() : Calm::text3())
                                  .padding(EdgeInsets{4, 12, 4, 12})
                                  .contentShape(Shape::rect()))
                           .buttonStyle(SegmentFace{chosen})
                           .accessibilityLabel(option);
        segments.push_back(segment.accessibilityAddTraits(chosen ? Trait::Selected : Trait::None));
    }
    // One choice of two: a single Tab stop, the arrows move between the segments.
    return HStack(VAlign::Center, 2, std::move(segments))
        .focusGroup(FocusGroupKind::Horizontal)
        .padding(2)
        .background(Shape::roundedRect(8).fill(Calm::searchFill()));
}

View DetailCopy(std::function<void()> action)
{
    return Button(std::move(action), Text(QStringLiteral("Copy"))
                                         .font(Fonts::calmBodyMedium())
                                         .foregroundStyle(Calm::onMint())
                                         .padding(Edge::Horizontal, 16)
                                         .frame(std::nullopt, 34)
                                         .contentShape(Shape::rect()))
        .buttonStyle(CopyFace{})
        .accessibilityLabel(QStringLiteral("Copy"));
}

} // namespace tovik
