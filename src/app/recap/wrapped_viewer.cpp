#include "app/recap/wrapped_viewer.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View WrappedViewer(const MonthRecap&, const QString&, std::optional<InsightsProfile::Kind>, std::function<void()> onClose)
{
    return VStack(HAlign::Center, 16,
                  {
                      Text(QStringLiteral("Your month")).font(Fonts::calmTitle()).foregroundStyle(Calm::text1()),
                      CalmButton({.title = QStringLiteral("Close"),
                                  .style = CalmButtonStyle::Secondary,
                                  .action = std::move(onClose)}),
                  })
        .padding(32)
        .background(ColorView(Calm::window()));
}

} // namespace tovik
