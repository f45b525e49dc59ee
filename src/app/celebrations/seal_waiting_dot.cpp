#include "app/celebrations/seal_waiting_dot.h"

#include "app/design/calm.h"

#include <QPainter>

namespace tovik::SealWaitingDot {

QIcon drawn(const QIcon& icon)
{
    QIcon out;
    for (const QSize& size : icon.availableSizes()) {
        QPixmap pixmap = icon.pixmap(size);
        const double unit = pixmap.width() / 18.0; // the icon is 18 points across
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::Calm::mintBright().resolve(ui::ColorScheme::Dark));
        painter.drawEllipse(QRectF(pixmap.width() - 7 * unit, 3 * unit, 6 * unit, 6 * unit));
        painter.end();
        out.addPixmap(pixmap);
    }
    return out;
}

} // namespace tovik::SealWaitingDot
