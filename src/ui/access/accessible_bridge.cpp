#include "ui/access/accessible_bridge.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <mutex>

#include "ui/host/panels.h"
#include "ui/host/sheet.h"
#include "ui/host/view_host.h"

namespace tovik::ui {

namespace {

const AccessibilityNode* resolve(const ViewHost* host, const QList<int>& path)
{
    if (!host)
        return nullptr;
    const AccessibilityNode* n = &host->accessibilityTree();
    for (int i : path) {
        if (i < 0 || i >= int(n->children.size()))
            return nullptr;
        n = &n->children[size_t(i)];
    }
    return n;
}

QAccessible::Role qtRole(const QString& role)
{
    static const QHash<QString, QAccessible::Role> table = {
        {QStringLiteral("button"), QAccessible::Button},
        {QStringLiteral("switch"), QAccessible::CheckBox},
        {QStringLiteral("link"), QAccessible::Link},
        {QStringLiteral("heading"), QAccessible::Heading},
        {QStringLiteral("image"), QAccessible::Graphic},
        {QStringLiteral("text"), QAccessible::StaticText},
        {QStringLiteral("group"), QAccessible::Grouping},
        {QStringLiteral("menu"), QAccessible::PopupMenu},
        {QStringLiteral("menu item"), QAccessible::MenuItem},
        {QStringLiteral("list"), QAccessible::List},
        {QStringLiteral("list item"), QAccessible::ListItem},
        {QStringLiteral("tab list"), QAccessible::PageTabList},
        {QStringLiteral("tab"), QAccessible::PageTab},
        {QStringLiteral("radio group"), QAccessible::Grouping},
        {QStringLiteral("radio button"), QAccessible::RadioButton},
        {QStringLiteral("slider"), QAccessible::Slider},
        {QStringLiteral("meter"), QAccessible::ProgressBar},
        {QStringLiteral("text field"), QAccessible::EditableText},
        {QStringLiteral("dialog"), QAccessible::Dialog},
        {QStringLiteral("status"), QAccessible::StatusBar},
        {QStringLiteral("alert"), QAccessible::AlertMessage},
    };
    return table.value(role, QAccessible::Grouping);
}

// The native editor standing at a text field's place in the tree, if it has one.
QWidget* editorOf(const ViewHost* host, const AccessibilityNode& n)
{
    if (!host || n.editorId.isEmpty())
        return nullptr;
    for (QObject* child : host->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->property("tovikEditorId").toString() == n.editorId)
            return w;
    return nullptr;
}

class ElementAccessible;

// Child interfaces are made on demand and kept (the accessibility cache owns
// them) per host and index path; each resolves its path in the latest tree.
QAccessibleInterface* elementFor(ViewHost* host, const QList<int>& path);

// What an assistive program can press: buttons, switches, links and the items of menus,
// tabs and radio groups.
bool pressable(const AccessibilityNode& n)
{
    static const QStringList roles = {QStringLiteral("button"), QStringLiteral("switch"), QStringLiteral("link"),
                                      QStringLiteral("menu item"), QStringLiteral("tab"), QStringLiteral("radio button")};
    return roles.contains(n.role) || hasTrait(n.traits, Trait::Button);
}

QAccessibleInterface* childInterface(ViewHost* host, const AccessibilityNode& child, const QList<int>& path)
{
    if (QWidget* editor = editorOf(host, child)) {
        // The field's name is the view's (its label, else its placeholder).
        if (!child.label.isEmpty() && editor->property("tovikViewLabel").toString() != child.label) {
            editor->setProperty("tovikViewLabel", child.label);
            const QString now = editor->accessibleName();
            if (now.isEmpty() || now == editor->property("tovikName").toString()) {
                editor->setAccessibleName(child.label);
                editor->setProperty("tovikName", child.label);
            }
        }
        return QAccessible::queryAccessibleInterface(editor);
    }
    return elementFor(host, path);
}

class ElementAccessible final : public QAccessibleInterface,
                                public QAccessibleActionInterface,
                                public QAccessibleValueInterface {
public:
    ElementAccessible(ViewHost* host, QList<int> path) : m_host(host), m_path(std::move(path)) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        if (type == QAccessible::ActionInterface && n && pressable(*n))
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && n && n->range)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }
    // The value interface (AT-SPI's Value): a slider's or meter's number and bounds. The
    // views own their values, so a screen reader's write is not taken.
    QVariant currentValue() const override { return rangeOf().value; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return rangeOf().maximum; }
    QVariant minimumValue() const override { return rangeOf().minimum; }
    QVariant minimumStepSize() const override { return rangeOf().step; }
    // The press action ("press" over AT-SPI): a tap at the element's centre, delivered to
    // the views as the pointer would deliver it, without moving the pointer. Whatever lies
    // over the element there (a modal's backdrop) takes it, as it would take a click.
    QStringList actionNames() const override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        return n && pressable(*n) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        if (name != pressAction() || !n || !pressable(*n) || !m_host)
            return;
        // Pressed once the screen reader has its answer: what a press starts (the end of a
        // dictation reads the focus of the application in front) took longer, on a loaded
        // machine, than the reader waits, and the press was reported as failed.
        QTimer::singleShot(0, m_host.data(), [host = m_host, path = m_path] {
            if (const AccessibilityNode* now = resolve(host, path); now && pressable(*now))
                host->accessibilityPress(*now);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isValid() const override { return resolve(m_host, m_path) != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_host ? m_host->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        if (m_path.size() <= 1)
            return QAccessible::queryAccessibleInterface(m_host.data());
        return elementFor(m_host, m_path.mid(0, m_path.size() - 1));
    }
    QAccessibleInterface* child(int index) const override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        if (!n || index < 0 || index >= int(n->children.size()))
            return nullptr;
        return childInterface(m_host, n->children[size_t(index)], m_path + QList<int>{index});
    }
    int childCount() const override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        return n ? int(n->children.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        if (!n)
            return {};
        switch (t) {
        case QAccessible::Name:
            return n->label;
        case QAccessible::Value:
            return n->value;
        case QAccessible::Description:
            // An element with no tip keeps its identifier there, for tools finding it by one.
            return n->description.isEmpty() ? n->identifier : n->description;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        if (!n || !m_host)
            return {};
        const QRect local = n->frame.toAlignedRect();
        return QRect(m_host->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        return n ? qtRole(n->role) : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const AccessibilityNode* n = resolve(m_host, m_path);
        if (!n) {
            s.invalid = true;
            return s;
        }
        const bool selected = hasTrait(n->traits, Trait::Selected);
        const bool radio = n->role == QStringLiteral("radio button");
        s.selectable = selected || n->role == QStringLiteral("tab") || n->role == QStringLiteral("list item");
        s.selected = selected;
        s.modal = hasTrait(n->traits, Trait::Modal);
        s.checkable = hasTrait(n->traits, Trait::IsToggle) || radio;
        s.checked = (hasTrait(n->traits, Trait::IsToggle) && n->value == QStringLiteral("On")) || (radio && selected);
        s.disabled = !n->enabled;
        s.focusable = n->focusable;
        // A pop-up's panel never holds the keyboard: its window's keys are handed to it.
        s.focused = n->focused && m_host && (m_host->hasFocus() || m_host->focusPolicy() == Qt::NoFocus);
        s.expandable = n->expanded.has_value();
        s.expanded = n->expanded.value_or(false);
        s.collapsed = s.expandable && !s.expanded;
        s.hasPopup = s.expandable;
        return s;
    }

private:
    AccessibleRange rangeOf() const
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        return n && n->range ? *n->range : AccessibleRange{};
    }

    QPointer<ViewHost> m_host;
    QList<int> m_path;
};

QHash<QString, QAccessible::Id>& registry()
{
    static QHash<QString, QAccessible::Id> ids;
    return ids;
}

QString keyOf(ViewHost* host, const QList<int>& path)
{
    QString key = QString::number(quintptr(host), 16);
    for (int i : path)
        key += u'/' + QString::number(i);
    return key;
}

QAccessibleInterface* elementFor(ViewHost* host, const QList<int>& path)
{
    const QString key = keyOf(host, path);
    auto& ids = registry();
    if (auto it = ids.constFind(key); it != ids.constEnd())
        if (QAccessibleInterface* existing = QAccessible::accessibleInterface(*it))
            return existing;
    auto* element = new ElementAccessible(host, path);
    ids.insert(key, QAccessible::registerAccessibleInterface(element));
    if (host && !host->property("tovikAccessibleCleanup").toBool()) {
        host->setProperty("tovikAccessibleCleanup", true);
        const QString prefix = QString::number(quintptr(host), 16) + u'/';
        QObject::connect(host, &QObject::destroyed, [prefix] {
            auto& all = registry();
            for (auto it = all.begin(); it != all.end();) {
                if (it.key().startsWith(prefix)) {
                    QAccessible::deleteAccessibleInterface(it.value());
                    it = all.erase(it);
                } else {
                    ++it;
                }
            }
        });
    }
    return element;
}

// A floating panel drawn on a surface of its own has no window of Qt's, so its widgets stay
// hidden: it shows while the panel does.
const FloatingPanel* presentedPanel(const QWidget* w)
{
    const auto* panel = qobject_cast<const FloatingPanel*>(w ? w->window() : nullptr);
    return panel && panel->onPresenter() ? panel : nullptr;
}

QAccessible::State shownAsPanel(const QWidget* w, QAccessible::State s)
{
    if (const FloatingPanel* panel = presentedPanel(w))
        s.invisible = !panel->isShown();
    return s;
}

class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(FloatingPanel* panel) : QAccessibleWidget(panel) {}
    QAccessible::State state() const override { return shownAsPanel(widget(), QAccessibleWidget::state()); }
};

class HostAccessible final : public QAccessibleWidget {
public:
    explicit HostAccessible(ViewHost* host) : QAccessibleWidget(host, QAccessible::Client) {}
    QAccessible::State state() const override { return shownAsPanel(widget(), QAccessibleWidget::state()); }

    ViewHost* host() const { return static_cast<ViewHost*>(widget()); }
    // A sheet open over the window hides the window's own views.
    bool covered() const
    {
        for (const SheetPanel* sheet : openSheets(host()->window()))
            if (sheet->isVisible() && !sheet->isAncestorOf(host()))
                return true;
        return false;
    }
    int viewCount() const { return covered() ? 0 : int(host()->accessibilityTree().children.size()); }
    // Native children other than the text fields' editors (those stand in the tree).
    QList<QAccessibleInterface*> natives() const
    {
        QList<QAccessibleInterface*> out;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (c && c->object() && !c->object()->property("tovikEditorId").isValid())
                out << c;
        }
        return out;
    }

    int childCount() const override { return viewCount() + int(natives().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < viewCount())
            return childInterface(host(), host()->accessibilityTree().children[size_t(index)], {index});
        const QList<QAccessibleInterface*> rest = natives();
        return index - viewCount() < rest.size() ? rest[index - viewCount()] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == c)
                return i;
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        const std::optional<std::vector<int>> path =
            accessiblePath(host()->accessibilityTree(), [](const AccessibilityNode& n) { return n.focused; });
        if (!path || covered())
            return QAccessibleWidget::focusChild();
        return elementFor(host(), QList<int>(path->begin(), path->end()));
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QStringLiteral("tovik::ui::ViewHost") && object && object->isWidgetType())
        return new HostAccessible(static_cast<ViewHost*>(object));
    if (className == QStringLiteral("tovik::ui::FloatingPanel") && object && object->isWidgetType())
        return new PanelAccessible(static_cast<FloatingPanel*>(object));
    return nullptr;
}

} // namespace

bool notifyAccessible(ViewHost* host, const std::function<bool(const AccessibilityNode&)>& pick, QAccessible::Event event)
{
    const std::optional<std::vector<int>> path = accessiblePath(host->accessibilityTree(), pick);
    if (!path)
        return false;
    QAccessibleInterface* element = elementFor(host, QList<int>(path->begin(), path->end()));
    if (!element)
        return false;
    QAccessibleEvent e(element, event);
    QAccessible::updateAccessibility(&e);
    return true;
}

void notifyRenamed(ViewHost* host, const AccessibilityNode& before, const AccessibilityNode& after)
{
    std::vector<QList<int>> renamed;
    std::vector<QList<int>> replaced;
    const std::function<void(const AccessibilityNode&, const AccessibilityNode&, const QList<int>&)> walk =
        [&](const AccessibilityNode& was, const AccessibilityNode& is, const QList<int>& path) {
            if (!path.isEmpty() && was.editorId.isEmpty() && is.editorId.isEmpty()) {
                if (was.role != is.role)
                    replaced.push_back(path);
                else if (was.label != is.label)
                    renamed.push_back(path);
            }
            const size_t both = std::min(was.children.size(), is.children.size());
            for (size_t i = 0; i < both; ++i)
                walk(was.children[i], is.children[i], path + QList<int>{int(i)});
        };
    walk(before, after, {});
    // Another kind of element in the place (a link where a heading stood): the old one is gone
    // and the place gets a new one, so that no reader keeps the old one's role.
    // The tree is built when asked, which may be from inside a reader's call on that very
    // element: the old one is deleted once the call has returned, not under it.
    auto& ids = registry();
    QList<QAccessible::Id> gone;
    for (const QList<int>& path : replaced) {
        const auto it = ids.find(keyOf(host, path));
        if (it == ids.end())
            continue;
        if (QAccessibleInterface* old = QAccessible::accessibleInterface(it.value())) {
            QAccessibleEvent destroyed(old, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&destroyed);
            gone.append(it.value());
        }
        ids.erase(it);
    }
    if (!gone.isEmpty())
        QTimer::singleShot(0, qApp, [gone] {
            for (QAccessible::Id id : gone)
                QAccessible::deleteAccessibleInterface(id);
        });
    for (const QList<int>& path : renamed)
        if (QAccessibleInterface* element = elementFor(host, path)) {
            QAccessibleEvent e(element, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&e);
        }
}

AccessibleStandIn::AccessibleStandIn(QWidget* stands)
    : m_stands(stands)
{
}

QAccessibleInterface* AccessibleStandIn::accessibleRoot() const
{
    return QAccessible::queryAccessibleInterface(m_stands);
}

void installAccessibleBridge()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

} // namespace tovik::ui
