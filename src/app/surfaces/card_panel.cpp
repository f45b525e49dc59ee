#include "app/surfaces/card_panel.h"
#include "app/surfaces/hidden_panel.h"
#include "app/design/svg_icon.h"
#include "platform/screens/screens.h"
#include "ui/host/window_shape.h"

#include <QRegion>
#include <cmath>

namespace tovik {

std::unique_ptr<ui::FloatingPanel> makeCardPanel(std::function<ui::View()> root)
{
    auto panel = std::make_unique<ui::FloatingPanel>(std::move(root));
    panel->setObjectName(QStringLiteral("CommandNotePanel"));
    panel->setClickThrough(true);
    releaseWhileHidden(*panel);
    return panel;
}

void orderFront(ui::FloatingPanel& panel, platform::Screens& screens)
{
    // A panel on a surface of its own stands above the windows already.
    const bool window = !panel.onPresenter();
    if (!panel.isShown()) {
        if (window)
            screens.pinFloating(&panel);
        panel.show();
    }
    if (panel.onPresenter())
        return;
    screens.pinFloating(&panel);
    panel.raise();
}

void cutToDrawing(ui::FloatingPanel& panel)
{
    if (ui::desktopComposites()) {
        // A compositor that started since the last show blends the margin and the shadow again.
        panel.host().setCutsWindowToDrawing(false);
        if (!panel.mask().isEmpty())
            panel.clearMask();
        return;
    }
    // Each frame's own shape, as the card rises, grows and fades; the desktop is asked again
    // at every paint so that a compositor starting meanwhile gets the whole panel back. The
    // cards' shadows reach 70 % black at most: above three quarters opaque is the card alone,
    // as a shadow with nothing under it to darken is only a black band.
    panel.host().setCutsWindowToDrawing(true, 192);
    // Until the first frame is painted a new window would show its clear pixels black.
    if (panel.mask().isEmpty())
        panel.setMask(QRegion(0, 0, 1, 1));
}

std::optional<QRect> cardFrameAbovePill(const platform::Screens& screens, QSize size, double above)
{
    const auto area = screens.workingArea();
    if (!area)
        return std::nullopt;
    const double midX = area->x() + area->width() / 2.0;
    const int x = int(std::lround(midX - size.width() / 2.0));
    const int y = int(std::lround(area->y() + area->height() - above - size.height()));
    return QRect(QPoint(x, y), size);
}

ui::View CommandSpark(double size, const ui::Color& color)
{
    return design::CalmIcon(design::SVGIcon::spark(), size, 1.6).foregroundStyle(color);
}

} // namespace tovik
