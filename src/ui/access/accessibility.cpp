#include "ui/access/accessibility.h"

#include <array>

#include "ui/draw/shape.h"
#include "ui/render/damage.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

class AccessibilityNodeModifier final : public ModifierNode {
public:
    AccessibilityNodeModifier(View child, std::function<void(AccessibilityInfo&)> fill)
        : ModifierNode(std::move(child)), m_fill(std::move(fill))
    {
    }
    void accessibility(AccessibilityInfo& info) const override { m_fill(info); }

private:
    std::function<void(AccessibilityInfo&)> m_fill;
};

View withInfo(const View& v, std::function<void(AccessibilityInfo&)> fill)
{
    return View(std::make_shared<AccessibilityNodeModifier>(v, std::move(fill)));
}

QString roleName(AccessibilityRole role)
{
    static const std::array<const char16_t*, 15> names = {
        u"group", u"menu", u"menu item", u"list", u"list item", u"tab list", u"tab", u"radio group",
        u"radio button", u"slider", u"meter", u"text field", u"dialog", u"status", u"alert",
    };
    return QString::fromUtf16(names[size_t(role)]);
}

QString roleFor(Trait traits)
{
    static const std::array<std::pair<Trait, const char16_t*>, 6> table = {{
        {Trait::IsToggle, u"switch"},
        {Trait::Button, u"button"},
        {Trait::Link, u"link"},
        {Trait::Header, u"heading"},
        {Trait::Image, u"image"},
        {Trait::StaticText, u"text"},
    }};
    for (const auto& [trait, role] : table)
        if (hasTrait(traits, trait))
            return QString::fromUtf16(role);
    return QStringLiteral("group");
}

bool hasInfo(const AccessibilityInfo& i)
{
    return i.label || i.value || i.identifier || i.traits != Trait::None || i.children || i.role || i.focusable ||
           i.announcement || i.range;
}

// What a chain of modifiers says, and the identity of the node that made it focusable.
struct Gathered {
    AccessibilityInfo info;
    QString focusId;
    QString announcerId; // the node of the chain whose announcement it speaks
};

// Modifier chains of one view are read outermost first; inner ones fill the gaps.
Gathered gather(const Placed*& node)
{
    Gathered g;
    AccessibilityInfo& info = g.info;
    while (true) {
        AccessibilityInfo here;
        node->node->accessibility(here);
        if (here.hidden)
            info.hidden = true;
        if (here.focusable && g.focusId.isEmpty()) {
            info.focusable = true;
            g.focusId = node->id;
        }
        if (!info.role)
            info.role = here.role;
        if (!info.expanded)
            info.expanded = here.expanded;
        if (!info.announcement && here.announcement) {
            info.announcement = here.announcement;
            g.announcerId = node->id;
        }
        if (!info.range)
            info.range = here.range;
        if (!info.label)
            info.label = here.label;
        if (!info.value)
            info.value = here.value;
        if (!info.identifier)
            info.identifier = here.identifier;
        if (!info.hint)
            info.hint = here.hint;
        if (!info.children)
            info.children = here.children;
        info.traits = info.traits | here.traits;
        // A view's modifiers (and lazily built bodies) wrap exactly one child.
        const bool wrapper = node->children.size() == 1 && node->children.front().frame == node->frame;
        if (!wrapper)
            break;
        node = &node->children.front();
    }
    return g;
}

void collect(const Placed& p, std::vector<AccessibilityNode>& out, const QString& focused, bool inputOff);

QString joinedLabels(const std::vector<AccessibilityNode>& nodes)
{
    QStringList parts;
    for (const AccessibilityNode& n : nodes) {
        if (!n.label.isEmpty())
            parts << n.label;
        const QString inner = joinedLabels(n.children);
        if (!inner.isEmpty() && n.label.isEmpty())
            parts << inner;
    }
    return parts.join(QStringLiteral(", "));
}

// Whether a chain of wrappers takes input (a view leaving with its transition does not).
bool takesInput(const Placed* from, const Placed* to)
{
    for (const Placed* n = from;; n = &n->children.front()) {
        if (!n->node->allowsHitTesting())
            return false;
        if (n == to || n->children.empty())
            return true;
    }
}

// The first focusable element among nodes about to be read as one label (a row whose
// button is folded into it): the row stands for it.
const AccessibilityNode* firstFocusable(const std::vector<AccessibilityNode>& nodes)
{
    for (const AccessibilityNode& n : nodes) {
        if (n.focusable)
            return &n;
        if (const AccessibilityNode* inner = firstFocusable(n.children))
            return inner;
    }
    return nullptr;
}

void collect(const Placed& p, std::vector<AccessibilityNode>& out, const QString& focused, bool inputOff)
{
    const Placed* inner = &p;
    const Gathered g = gather(inner);
    const AccessibilityInfo& info = g.info;
    if (info.hidden)
        return;
    inputOff = inputOff || !takesInput(&p, inner);
    std::vector<AccessibilityNode> children;
    const std::optional<AccessibilityChildren> mode = info.children;
    // An element read without its children still stands for a control among them (a
    // picture that is a button), so that the focus on it lands on something.
    for (const Placed& c : inner->children)
        collect(c, children, focused, inputOff);
    if (!hasInfo(info)) {
        out.insert(out.end(), std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
        return;
    }
    AccessibilityNode node;
    node.traits = info.traits;
    node.role = info.role ? roleName(*info.role) : roleFor(info.traits);
    if (!info.role && hasTrait(info.traits, Trait::Modal) && node.role == roleName(AccessibilityRole::Group))
        node.role = roleName(AccessibilityRole::Dialog);
    node.label = info.label.value_or(info.announcement.value_or(QString()));
    if (info.announcement && !info.role && (info.traits == Trait::None || info.traits == Trait::StaticText))
        node.role = roleName(AccessibilityRole::Status);
    node.enabled = inner->environment().isEnabled;
    node.focusable = info.focusable;
    node.focusId = g.focusId;
    node.focused = !focused.isEmpty() && g.focusId == focused;
    node.expanded = info.expanded;
    node.range = info.range;
    node.modal = hasTrait(info.traits, Trait::Modal) && !inputOff; // a closing modal no longer hides the rest
    node.passive = inputOff;
    node.placedId = p.id;
    node.announcerId = g.announcerId;
    if (info.role == AccessibilityRole::TextField)
        node.editorId = g.focusId;
    node.value = info.value.value_or(QString());
    node.identifier = info.identifier.value_or(QString());
    node.description = info.hint.value_or(QString());
    node.frame = p.frame;
    if (mode == AccessibilityChildren::Combine) {
        if (node.label.isEmpty())
            node.label = joinedLabels(children);
    } else if (mode != AccessibilityChildren::Ignore) {
        // A button is read by its label's text; a container asked to contain keeps its children.
        if (mode != AccessibilityChildren::Contain && node.label.isEmpty() && !children.empty() && info.traits != Trait::None)
            node.label = joinedLabels(children);
        else
            node.children = std::move(children);
    }
    // Children read as one label: the element stands for the control among them.
    if (node.children.empty() && !node.focusable)
        if (const AccessibilityNode* f = firstFocusable(children)) {
            node.focusable = true;
            node.focusId = f->focusId;
            node.focused = f->focused;
            node.enabled = f->enabled;
        }
    out.push_back(std::move(node));
}

// Tells its host, in every pass it is placed in, what it has to say.
class AnnouncementNode final : public ModifierNode {
public:
    AnnouncementNode(View child, QString text) : ModifierNode(std::move(child)), m_text(std::move(text)) {}
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        Runtime& rt = ctx.runtime();
        if (rt.liveEditors() && !ctx.env().isSnapshot && !m_text.isEmpty())
            rt.editorRequests().push_back(AccessibleAnnouncement{self.id, m_text});
    }
    void accessibility(AccessibilityInfo& info) const override { info.announcement = m_text; }

private:
    QString m_text;
};

// Draw nothing themselves.
const damage::Register<AccessibilityNodeModifier> kAccessibilityNodeModifier{damage::Kind{}};
const damage::Register<AnnouncementNode> kAnnouncementNode{damage::Kind{}};

} // namespace

namespace {
// The path to the last element marked modal, depth first (the one drawn over the others).
std::optional<std::vector<size_t>> topModal(const AccessibilityNode& n)
{
    std::optional<std::vector<size_t>> found;
    for (size_t i = 0; i < n.children.size(); ++i) {
        if (std::optional<std::vector<size_t>> inner = topModal(n.children[i])) {
            inner->insert(inner->begin(), i);
            found = inner;
        } else if (n.children[i].modal) {
            found = std::vector<size_t>{i};
        }
    }
    return found;
}
} // namespace

AccessibilityNode accessibilityTree(const Placed& root, const QString& focusedId)
{
    AccessibilityNode tree;
    tree.role = QStringLiteral("window");
    tree.frame = root.frame;
    if (!root.node)
        return tree;
    collect(root, tree.children, focusedId, false);
    // What lies under an open modal goes; the modal stays, and so does what only shows
    // over it and takes no input (a toast, after it in the tree).
    if (const std::optional<std::vector<size_t>> path = topModal(tree)) {
        std::vector<AccessibilityNode> kept;
        std::vector<AccessibilityNode*> line{&tree};
        for (size_t i : *path)
            line.push_back(&line.back()->children[i]);
        kept.push_back(std::move(*line.back()));
        for (size_t level = path->size(); level-- > 0;) {
            std::vector<AccessibilityNode>& siblings = line[level]->children;
            for (size_t i = (*path)[level] + 1; i < siblings.size(); ++i)
                if (siblings[i].passive)
                    kept.push_back(std::move(siblings[i]));
        }
        tree.children = std::move(kept);
    }
    return tree;
}

std::optional<std::vector<int>> accessiblePath(const AccessibilityNode& root,
                                               const std::function<bool(const AccessibilityNode&)>& pick)
{
    for (int i = 0; i < int(root.children.size()); ++i) {
        const AccessibilityNode& c = root.children[size_t(i)];
        if (pick(c))
            return std::vector<int>{i};
        if (std::optional<std::vector<int>> inner = accessiblePath(c, pick)) {
            inner->insert(inner->begin(), i);
            return inner;
        }
    }
    return std::nullopt;
}

const AccessibilityNode* findAccessible(const AccessibilityNode& root, const QString& key)
{
    if (root.label == key || (!root.identifier.isEmpty() && root.identifier == key))
        return &root;
    for (const AccessibilityNode& c : root.children)
        if (const AccessibilityNode* hit = findAccessible(c, key))
            return hit;
    return nullptr;
}

View View::accessibilityLabel(const QString& label) const
{
    return withInfo(*this, [label](AccessibilityInfo& i) { i.label = label; });
}

View View::accessibilityValue(const QString& value) const
{
    return withInfo(*this, [value](AccessibilityInfo& i) { i.value = value; });
}

View View::accessibilityIdentifier(const QString& identifier) const
{
    return withInfo(*this, [identifier](AccessibilityInfo& i) { i.identifier = identifier; });
}

View View::accessibilityAddTraits(Trait traits) const
{
    return withInfo(*this, [traits](AccessibilityInfo& i) { i.traits = i.traits | traits; });
}

View View::accessibilityElement(AccessibilityChildren children) const
{
    return withInfo(*this, [children](AccessibilityInfo& i) { i.children = children; });
}

View View::accessibilityHidden(bool hidden) const
{
    return withInfo(*this, [hidden](AccessibilityInfo& i) { i.hidden = hidden; });
}

View View::accessibilityAnnouncement(const QString& text) const
{
    return View(std::make_shared<AnnouncementNode>(*this, text));
}

View View::accessibilityRole(AccessibilityRole role) const
{
    return withInfo(*this, [role](AccessibilityInfo& i) { i.role = role; });
}

View View::accessibilityRange(double value, double minimum, double maximum, double step) const
{
    return withInfo(*this, [=](AccessibilityInfo& i) { i.range = AccessibleRange{value, minimum, maximum, step}; });
}

View View::accessibilityHint(const QString& hint) const
{
    return withInfo(*this, [hint](AccessibilityInfo& i) { i.hint = hint; });
}

View View::accessibilityExpanded(bool expanded) const
{
    return withInfo(*this, [expanded](AccessibilityInfo& i) { i.expanded = expanded; });
}

} // namespace tovik::ui
