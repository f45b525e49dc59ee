#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QPainter>
#include <QTransform>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "ui/view/environment.h"
#include "ui/view/view.h"

class QPainter;
class QImage;

namespace tovik::ui {

class Runtime;
class LayoutContext;
class DrawContext;
struct Placed;
struct AccessibilityInfo;
struct PreferenceValues;
struct Handlers;

// What a view node does, in the propose / choose / place protocol:
// sizeThatFits() answers a proposal (pure, may be called many times per pass);
// place() builds the node's placed children inside the frame its parent chose;
// draw() paints the placed node. Modifiers are nodes wrapping one child.
class Node {
public:
    virtual ~Node() = default;

    virtual QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutContext& ctx) const = 0;
    virtual void place(Placed& self, const LayoutContext& ctx) const;
    virtual void draw(DrawContext& dc, const Placed& self) const;
    // Whether the first thing draw() puts down is one opaque colour over all of area
    // (root points), under the painter as the parent left it; a frame whose ground is
    // such a fill is not cleared first. The default follows the default draw(): the
    // first child drawn. Nodes whose draw() changes the painter or paints before their
    // children answer false.
    virtual bool opensWithOpaqueFill(const Placed& self, const QRectF& area) const;
    // A rectangle (root points) that draw() is sure to paint with one opaque colour, straight
    // onto the painter as the parent left it, at some moment while it draws: whatever lies
    // there before is painted over, so a target needs no clearing there. Empty when there is
    // none. The default takes the largest of its children's (what drawChildren() draws); nodes
    // whose draw() changes the painter answer empty, as for opensWithOpaqueFill().
    virtual QRectF opaqueCover(const Placed& self) const;

    // Distance of the first / last text baseline from the top at the given size;
    // none when the view has no text (stacks then use its bottom edge).
    virtual std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const;
    virtual std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const;

    virtual double layoutPriority() const { return 0; }
    virtual bool isEmpty() const { return false; }
    // A spacer's minimum length, or none for anything else.
    virtual std::optional<double> spacerMinLength() const { return std::nullopt; }
    // The identity given by id() or ForEach; children without one are known by index.
    virtual const QString* explicitId() const { return nullptr; }
    virtual double zIndex() const { return 0; }
    // Whether the view animates in and out (a transition modifier inside it).
    virtual bool hasTransition() const { return false; }
    // Children a Group splices into its parent; null for other nodes.
    virtual const std::vector<View>* splicedChildren() const { return nullptr; }

    // Hit testing: whether the node itself covers the point (shapes, text, colours),
    // and whether its subtree takes part at all.
    virtual bool containsPoint(const Placed& self, const QPointF& p) const;
    virtual bool allowsHitTesting() const { return true; }
    // A transform applied when drawing (scale, rotation), about the node's frame.
    virtual QTransform renderTransform(const Placed&) const { return {}; }
    // A clip that also bounds where the subtree can be hit.
    virtual std::optional<QPainterPath> hitClip(const Placed&) const { return std::nullopt; }

    // The link under a point (text with linked runs).
    virtual QString linkAt(const Placed&, const QPointF&) const { return {}; }
    virtual void accessibility(AccessibilityInfo&) const {}
    virtual void preferences(PreferenceValues&, const Placed&) const {}
    virtual void handlers(Handlers&) const {}
};

// A node laid out for one pass: its frame in root coordinates (points), the
// environment it saw, its identity path, and its placed children.
struct Placed {
    std::shared_ptr<const Node> node;
    QRectF frame;
    std::shared_ptr<const Environment> env;
    QString id;
    std::vector<Placed> children;
    // What the parent proposed when it chose this frame; placing and drawing use it so
    // that they see the same layout the size came from.
    ProposedSize proposal;
    // Values a node works out at placement for its drawing (animated opacity, scale...).
    std::array<double, 4> params{};
    // Where the subtree can leave paint (damage::reach), worked out when first asked and kept
    // while the subtree stays as placed: a repaint in part then looks only into the subtrees
    // that reach its region. Whoever replaces a subtree in place forgets it along the path above.
    mutable std::optional<QRectF> knownReach;

    const Environment& environment() const { return *env; }
};

// The context of one layout call: the environment, the identity scope, the
// enclosing stack's axis (spacers grow along it) and the runtime that keeps state.
class LayoutContext {
public:
    LayoutContext(Runtime& runtime, std::shared_ptr<const Environment> env);
    // A copy refers to the environment its source refers to, owning it only when the
    // source owned it: contexts are made for every measurement, and counting references
    // to the environment each time cost more than the measuring.
    LayoutContext(const LayoutContext& other);
    LayoutContext& operator=(const LayoutContext&) = delete;

    // The context of a child at an index (or at its explicit id).
    LayoutContext child(const View& view, int index) const;
    LayoutContext withEnvironment(std::shared_ptr<const Environment> env) const;
    // The same with an environment its holder keeps for as long as the context lives.
    LayoutContext withHeldEnvironment(const std::shared_ptr<const Environment>& env) const;
    LayoutContext inStack(std::optional<Axis> axis) const;

    const Environment& env() const { return **m_env; }
    const std::shared_ptr<const Environment>& envPtr() const { return *m_env; }
    Runtime& runtime() const { return *m_runtime; }
    std::optional<Axis> stackAxis() const { return m_stackAxis; }
    QString identity() const;

    QSizeF size(const View& child, int index, const ProposedSize& proposal) const;
    // The same for the one child of `from` (measured in fromCtx), asked the proposal from was
    // asked: while from's own size is being measured to be kept, the child is not looked up apart.
    QSizeF sizePassedOn(const Node& from, const LayoutContext& fromCtx, const View& child, int index,
                        const ProposedSize& proposal) const;
    // Lays out a child in a frame and appends it to the parent's placed children.
    Placed& placeChild(Placed& parent, const View& child, int index, const QRectF& frame,
                       std::optional<ProposedSize> proposal = std::nullopt) const;
    // Places a wrapped view under the parent's own identity (a wrapper that must not
    // change who its content is).
    Placed& placeSame(Placed& parent, const View& child, const QRectF& frame) const;

private:
    LayoutContext(const LayoutContext& parent, const View& view, int index, std::optional<Axis> axis);
    // A copy of other but for its environment.
    LayoutContext(const LayoutContext& other, const std::shared_ptr<const Environment>* env);

    Runtime* m_runtime;
    // Set only for a context that brought a new environment; m_env points at it or at
    // the one of an enclosing context (which outlives this one, as m_parent does).
    std::shared_ptr<const Environment> m_ownEnv;
    const std::shared_ptr<const Environment>* m_env;
    const LayoutContext* m_parent = nullptr;
    int m_index = 0;
    const QString* m_key = nullptr;
    std::optional<Axis> m_stackAxis;
    // Worked out once per context from the parent's (asked for at every placement and state read).
    mutable QString m_identity;
    mutable bool m_hasIdentity = false;
};

// What a node draws on: the painter (in points, already scaled to device pixels),
// the scale, and the surface behind it for effects that read the backdrop.
class DrawContext {
public:
    DrawContext(QPainter& painter, double scale, Runtime& runtime, QImage* surface = nullptr);

    // What has been painted under the current layer, for blurs of what lies behind:
    // the outermost surface and where this layer's pixel (0, 0) lies on it.
    QImage* backdrop() const { return m_backdrop; }
    QPoint backdropOffset() const { return m_backdropOffset; }

    QPainter& painter() { return *m_painter; }
    double scale() const { return m_scale; }
    Runtime& runtime() { return *m_runtime; }
    QImage* surface() { return m_surface; }

    void draw(const Placed& node);
    void drawChildren(const Placed& node);
    // Inside a scroll view only what lies near the visible rectangle is drawn.
    void setCullRect(std::optional<QRectF> rect) { m_cull = rect; }
    std::optional<QRectF> cullRect() const { return m_cull; }
    // Draws the node's children into a transparent layer covering at least rect
    // (points); the layer's own rectangle is whole device pixels.
    struct Layer {
        QImage image;
        QRectF rect;
    };
    Layer renderLayer(const Placed& node, const QRectF& rect, bool childrenOnly = true);
    // Draws a layer back where it came from, through the painter's transform.
    void drawLayer(const Layer& layer, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);

private:
    QPainter* m_painter;
    double m_scale;
    Runtime* m_runtime;
    QImage* m_surface;
    QImage* m_backdrop;
    QPoint m_backdropOffset;
    std::optional<QRectF> m_cull;
};

// The visual bounds of a placed subtree (its frames and what they draw), in root coordinates.
QRectF subtreeBounds(const Placed& node);

// Helpers for nodes wrapping one child.
class ModifierNode : public Node {
public:
    explicit ModifierNode(View child)
        : m_child(std::move(child))
        , m_childId(m_child.node().explicitId())
        , m_childSpacer(m_child.node().spacerMinLength())
        , m_childPriority(m_child.node().layoutPriority())
        , m_childZ(m_child.node().zIndex())
        , m_childTransition(m_child.node().hasTransition())
        , m_childEmpty(m_child.isEmpty())
    {
    }
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutContext& ctx) const override;
    void place(Placed& self, const LayoutContext& ctx) const override;
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override;
    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override;
    double layoutPriority() const override { return m_childPriority; }
    std::optional<double> spacerMinLength() const override { return m_childSpacer; }
    const QString* explicitId() const override { return m_childId; }
    double zIndex() const override { return m_childZ; }
    bool hasTransition() const override { return m_childTransition; }
    bool isEmpty() const override { return m_childEmpty; }

    const View& child() const { return m_child; }

protected:
    View m_child;

private:
    // What the child answers, asked once: a chain of modifiers is asked for these at every
    // measurement and would otherwise forward each question down the whole chain.
    const QString* m_childId;
    std::optional<double> m_childSpacer;
    double m_childPriority;
    double m_childZ;
    bool m_childTransition;
    bool m_childEmpty;
};

} // namespace tovik::ui
