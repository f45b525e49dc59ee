#include "app/insights_page/insights_toolbar.h"

#include "app/design/calm.h"
#include "app/insights_page/insights_ui.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View RangeSwitch(Binding<InsightsRange> selection)
{
    std::vector<View> segments;
    const InsightsRange chosen = selection();
    for (const InsightsRange range : InsightsUI::ranges()) {
        const bool on = range == chosen;
        const QString name = InsightsRanges::rawValue(range);
        segments.push_back(Button([selection, range] { selection.set(range); },
                                  Text(name)
                                      .font(Fonts::calmCaptionMedium())
                                      .foregroundStyle(on ? Calm::text1() : Calm::text3())
                                      .padding(Edge::Horizontal, 12)
                                      .padding(Edge::Vertical, 5)
                                      .background(Shape::roundedRect(7).fill(on ? InsightsLook::segmentOn() : Color::clear()))
                                      .contentShape(Shape::rect()))
                               .accessibilityLabel(name)
                               .accessibilityAddTraits(on ? Trait::Selected : Trait::None));
    }
    return HStack(VAlign::Center, 2, std::move(segments))
        .padding(3)
        .background(Shape::roundedRect(9).fill(InsightsLook::segmentTrack()));
}

View InsightsToolbar(MainModel&, InsightsUI& ui)
{
    return HStack(VAlign::Center, 12,
                  {
                      RangeSwitch({[&ui] { return ui.range(); }, [&ui](const InsightsRange& r) { ui.setRange(r); }}),
                  });
}

} // namespace tovik
