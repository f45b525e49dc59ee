#include "ui/access/accessible_bridge.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>
#include <mutex>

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
        {QStringLiteral("button"), QAccessible::Button},  {QStringLiteral("switch"), QAccessible::CheckBox},
        {QStringLiteral("link"), QAccessible::Link},      {QStringLiteral("heading"), QAccessible::Heading},
        {QStringLiteral("image"), QAccessible::Graphic},  {QStringLiteral("text"), QAccessible::StaticText},
        {QStringLiteral("group"), QAccessible::Grouping},
    };
    return table.value(role, QAccessible::Grouping);
}

class ElementAccessible;

// Child interfaces are made on demand and kept (the accessibility cache owns
// them) per host and index path; each resolves its path in the latest tree.
QAccessibleInterface* elementFor(ViewHost* host, const QList<int>& path);

// What an assistive program can press: buttons, switches and links.
bool pressable(const AccessibilityNode& n)
{
    return n.role == QStringLiteral("button") || n.role == QStringLiteral("switch") || n.role == QStringLiteral("link");
}

class ElementAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ElementAccessible(ViewHost* host, QList<int> path) : m_host(host), m_path(std::move(path)) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        const AccessibilityNode* n = resolve(m_host, m_path);
        if (type == QAccessible::ActionInterface && n && pressable(*n))
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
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
        const QPointF at = n->frame.center();
        m_host->pointerPress(at);
        m_host->pointerRelease(at);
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
        return elementFor(m_host, m_path + QList<int>{index});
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
            return n->identifier;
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
        s.selected = hasTrait(n->traits, Trait::Selected);
        s.modal = hasTrait(n->traits, Trait::Modal);
        s.checkable = hasTrait(n->traits, Trait::IsToggle);
        s.checked = s.checkable && n->value == QStringLiteral("On");
        return s;
    }

private:
    QPointer<ViewHost> m_host;
    QList<int> m_path;
};

QHash<QString, QAccessible::Id>& registry()
{
    static QHash<QString, QAccessible::Id> ids;
    return ids;
}

QAccessibleInterface* elementFor(ViewHost* host, const QList<int>& path)
{
    QString key = QString::number(quintptr(host), 16);
    for (int i : path)
        key += u'/' + QString::number(i);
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

class HostAccessible final : public QAccessibleWidget {
public:
    explicit HostAccessible(ViewHost* host) : QAccessibleWidget(host, QAccessible::Client) {}

    ViewHost* host() const { return static_cast<ViewHost*>(widget()); }
    int viewCount() const { return int(host()->accessibilityTree().children.size()); }

    int childCount() const override { return viewCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < viewCount())
            return elementFor(host(), {index});
        return QAccessibleWidget::child(index - viewCount());
    }
    int indexOfChild(const QAccessibleInterface* c) const override
    {
        for (int i = 0; i < viewCount(); ++i)
            if (elementFor(host(), {i}) == c)
                return i;
        const int native = QAccessibleWidget::indexOfChild(c);
        return native < 0 ? -1 : native + viewCount();
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QStringLiteral("tovik::ui::ViewHost") && object && object->isWidgetType())
        return new HostAccessible(static_cast<ViewHost*>(object));
    return nullptr;
}

} // namespace

void installAccessibleBridge()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

} // namespace tovik::ui
