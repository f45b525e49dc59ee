#pragma once

#include <functional>

#include "ui/view/node.h"

namespace tovik::ui {

// The body `build` makes for the identity being laid out, built once per pass and kept
// in the runtime for the rest of it (for nodes that build their content lazily).
View passBody(const LayoutContext& ctx, const std::function<View(const LayoutContext&)>& build);

// A node whose content is that body: sized, placed and aligned as its body is.
class PassBodyNode : public Node {
public:
    explicit PassBodyNode(std::function<View(const LayoutContext&)> build) : m_build(std::move(build)) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override;
    void place(Placed& self, const LayoutContext& ctx) const override;
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override;
    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override;

protected:
    View body(const LayoutContext& ctx) const { return passBody(ctx, m_build); }

private:
    std::function<View(const LayoutContext&)> m_build;
};

} // namespace tovik::ui
