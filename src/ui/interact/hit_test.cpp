#include <algorithm>

#include "ui/interact/handlers.h"

namespace tovik::ui {

namespace {

std::vector<const Placed*> drawOrder(const Placed& node)
{
    std::vector<const Placed*> order;
    for (const Placed& c : node.children)
        order.push_back(&c);
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed* a, const Placed* b) { return a->node->zIndex() < b->node->zIndex(); });
    return order;
}

bool hit(const Placed& n, QPointF p, std::vector<const Placed*>& path)
{
    if (!n.node->allowsHitTesting())
        return false;
    const QTransform t = n.node->renderTransform(n);
    if (!t.isIdentity())
        p = t.inverted().map(p);
    if (auto clip = n.node->hitClip(n); clip && !clip->contains(p))
        return false;
    path.push_back(&n);
    const auto order = drawOrder(n);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (hit(**it, p, path))
            return true;
    if (n.node->containsPoint(n, p))
        return true;
    path.pop_back();
    return false;
}

} // namespace

Handlers handlersOf(const Placed& node)
{
    Handlers h;
    node.node->handlers(h);
    return h;
}

std::vector<const Placed*> hitTest(const Placed& root, const QPointF& point)
{
    std::vector<const Placed*> path;
    hit(root, point, path);
    return path;
}

const Placed* findPlaced(const Placed& root, const QString& id)
{
    if (root.id == id)
        return &root;
    for (const Placed& c : root.children) {
        if (!id.startsWith(c.id) && !c.id.isEmpty() && c.id != id)
            continue;
        if (const Placed* p = findPlaced(c, id))
            return p;
    }
    return nullptr;
}

void forEachPlaced(const Placed& root, const std::function<void(const Placed&)>& f)
{
    f(root);
    for (const Placed* c : drawOrder(root))
        forEachPlaced(*c, f);
}

} // namespace tovik::ui
