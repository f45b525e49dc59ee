#include "ui/text/text_view.h"

#include <QPainter>
#include <array>

#include "ui/access/accessibility.h"
#include "ui/text/text_layout.h"
#include "ui/view/derived_environment.h"
#include "ui/view/node.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

class TextNode final : public Node {
public:
    explicit TextNode(StyledText text) : m_text(std::move(text)) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        return layout(ctx.envPtr(), p.width, p.height)->size();
    }

    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const auto l = layout(ctx.envPtr(), size.width(), size.height());
        return (size.height() - l->size().height()) / 2 + l->firstBaseline();
    }

    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const auto l = layout(ctx.envPtr(), size.width(), size.height());
        return (size.height() - l->size().height()) / 2 + l->lastBaseline();
    }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        const auto l = layout(self.env, self.proposal.width, self.proposal.height);
        const QPointF origin(self.frame.left(), self.frame.top() + (self.frame.height() - l->size().height()) / 2);
        l->draw(dc.painter(), origin, self.frame, self.environment().colorScheme);
    }

    // The layout it is drawn with is found here, on the layout's thread: the fill thread
    // keeps layouts of its own, and a proposal the text was asked many others after
    // would be shaped there again.
    void place(Placed& self, const LayoutContext&) const override
    {
        const std::optional<double> w = rounded(self.proposal.width), h = rounded(self.proposal.height);
        m_placed = {self.env, w, h, layout(self.env, w, h)};
    }

    bool containsPoint(const Placed& self, const QPointF& p) const override { return self.frame.contains(p); }

    void accessibility(AccessibilityInfo& info) const override
    {
        info.label = m_text.plain();
        info.traits = info.traits | Trait::StaticText;
    }

    QString linkAt(const Placed& self, const QPointF& p) const override
    {
        const auto l = layout(self.env, self.proposal.width, self.proposal.height);
        const QPointF origin(self.frame.left(), self.frame.top() + (self.frame.height() - l->size().height()) / 2);
        return l->linkAt(p - origin);
    }

    // The layout it draws (the same object for texts laid out alike).
    const TextLayout* shownLayout(const Placed& self) const
    {
        return layout(self.env, self.proposal.width, self.proposal.height).get();
    }

private:
    static std::optional<double> rounded(std::optional<double> v)
    {
        if (!v)
            return v;
        return std::round(*v * 1000) / 1000; // ignore float noise from the arithmetic above
    }

    // Layouts are kept for the last few proposals: stacks ask a text the same
    // questions several times in one pass.
    std::shared_ptr<const TextLayout> layout(const std::shared_ptr<const Environment>& env, std::optional<double> w,
                                             std::optional<double> h) const
    {
        w = rounded(w);
        h = rounded(h);
        if (m_placed.layout && sameEnvironment(m_placed.env, env) && m_placed.w == w && m_placed.h == h)
            return m_placed.layout;
        for (const Entry& e : m_cache)
            if (e.layout && sameEnvironment(e.env, env) && e.w == w && e.h == h)
                return e.layout;
        // The text as it is, unwrapped, answers every proposal it fits in (a long text
        // already wider than the proposal at its start is not laid out so).
        if (m_natural.layout && sameEnvironment(m_natural.env, env)) {
            const QSizeF n = m_natural.layout->size();
            if ((!w || n.width() <= *w + 1e-6) && (!h || n.height() <= *h + 1e-6))
                return m_natural.layout;
        } else if (std::shared_ptr<const TextLayout> natural = TextLayout::kept(m_text, *env, std::nullopt, std::nullopt);
                   natural || !w || !surelyWider(env, *w)) {
            // Kept from an earlier pass, the text unwrapped answers at once: telling from its
            // start whether it is wider takes longer than finding it.
            m_natural = {env, std::nullopt, std::nullopt,
                         natural ? std::move(natural) : TextLayout::make(m_text, *env, std::nullopt, std::nullopt)};
            if (!w && !h)
                return m_natural.layout;
            const QSizeF n = m_natural.layout->size();
            if ((!w || n.width() <= *w + 1e-6) && (!h || n.height() <= *h + 1e-6))
                return m_natural.layout;
        }
        Entry& slot = m_cache[m_next++ % m_cache.size()];
        slot = {env, w, h, TextLayout::make(m_text, *env, w, h)};
        return slot.layout;
    }

    // Whether the text unwrapped is surely wider than w; a width it was found wider than
    // is remembered, as narrower proposals follow.
    bool surelyWider(const std::shared_ptr<const Environment>& env, double w) const
    {
        if (m_widerThan && sameEnvironment(m_widerThan->first, env) && w <= m_widerThan->second)
            return true;
        if (!TextLayout::surelyWiderThan(m_text, *env, w))
            return false;
        m_widerThan = {env, w};
        return true;
    }

    struct Entry {
        // Named, not owned: an environment can carry the view this text is in (see
        // DerivedEnvironment); the weak reference keeps its address from being reused.
        std::weak_ptr<const Environment> env;
        std::optional<double> w, h;
        std::shared_ptr<const TextLayout> layout;
    };
    StyledText m_text;
    mutable std::array<Entry, 6> m_cache;
    mutable Entry m_natural;
    mutable Entry m_placed; // what it was last placed with
    mutable std::optional<std::pair<std::weak_ptr<const Environment>, double>> m_widerThan;
    mutable size_t m_next = 0;
};

// Texts laid out alike share one layout (layouts are kept by text, font, colour and width).
const damage::Register<TextNode> kTextNode{
    {.same = [](const Placed& a, const Placed& b) {
         return static_cast<const TextNode&>(*a.node).shownLayout(a) == static_cast<const TextNode&>(*b.node).shownLayout(b);
     },
     .reach = [](const Placed& self) { return self.environment().font.size() / 2; },
     .exactInPart = [](const Placed& self) {
         const TextLayout* l = static_cast<const TextNode&>(*self.node).shownLayout(self);
         return !l || l->inPlainColours(self.environment().colorScheme);
     }}};

} // namespace

View Text(const StyledText& text)
{
    return View(std::make_shared<TextNode>(text));
}

} // namespace tovik::ui
