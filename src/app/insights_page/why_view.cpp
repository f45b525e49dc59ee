#include "app/insights_page/why_view.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View WhyView(const InsightsSnapshot&, const InsightsProfile& profile, std::function<void()> onClose)
{
    return VStack(HAlign::Center, 16,
                  {
                      Text(ProfileKinds::talkerName(profile.kind)).font(Fonts::calmTitle()).foregroundStyle(Calm::text1()),
                      CalmButton({.title = QStringLiteral("Close"),
                                  .style = CalmButtonStyle::Secondary,
                                  .action = std::move(onClose)}),
                  })
        .padding(32)
        .background(ColorView(Calm::window()));
}

} // namespace tovik
