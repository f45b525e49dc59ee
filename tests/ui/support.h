#pragma once

// Helpers shared by the view kit's test programs.

#include <QColor>
#include <QImage>
#include <ostream>
#include <vector>

#include "ui/render/offscreen.h"
#include "ui/view/node.h"

inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QSizeF& s, std::ostream* os)
{
    *os << "(" << s.width() << " x " << s.height() << ")";
}

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", " << c.alpha() << ")";
}

namespace tovik::ui::test {

// Row identities "r0", "r1", ... for lazy stacks.
inline std::vector<QString> rowIds(int n)
{
    std::vector<QString> out;
    for (int i = 0; i < n; ++i)
        out.push_back(QStringLiteral("r%1").arg(i));
    return out;
}

// The innermost placed node carrying an identity, in root coordinates.
inline const Placed* find(const Placed& node, const QString& name)
{
    for (const Placed& c : node.children)
        if (const Placed* hit = find(c, name))
            return hit;
    if (node.id.endsWith(QStringLiteral("#") + name))
        return &node;
    return nullptr;
}

inline QRectF frameOf(const Placed& root, const QString& name)
{
    const Placed* p = find(root, name);
    return p ? p->frame : QRectF(-1, -1, -1, -1);
}

// The colour at a point given in points, on an image rendered at a scale.
inline QColor at(const QImage& image, double x, double y, double scale = 2)
{
    return image.pixelColor(int(x * scale), int(y * scale));
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace tovik::ui::test
