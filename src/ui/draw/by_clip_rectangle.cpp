#include "ui/draw/by_clip_rectangle.h"

#include <QPainter>
#include <QRegion>

namespace tovik::ui {

void byClipRectangle(QPainter& p, const QRect& all, const std::function<void(const QRect&)>& lay)
{
    if (!p.hasClipping()) {
        lay(all);
        return;
    }
    const QRegion clip = p.clipRegion();
    for (const QRect& r : clip) {
        if (!r.intersects(all))
            continue;
        p.setClipRect(r);
        lay(r);
    }
}

} // namespace tovik::ui
