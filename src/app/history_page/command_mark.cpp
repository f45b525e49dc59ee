#include "app/history_page/command_mark.h"

#include "app/design/svg_icon.h"
#include "app/design/theme.h"

namespace tovik {

using namespace tovik::design;

ui::View CommandMark(double size)
{
    return CalmIcon(SVGIcon::spark(), size, 1.6)
        .foregroundStyle(Theme::badgeFG())
        .accessibilityLabel(QStringLiteral("Command Mode"));
}

} // namespace tovik
