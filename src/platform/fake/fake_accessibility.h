#pragma once

#include "platform/accessibility/ax_element.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace tovik::platform {

// An element of an in-memory accessibility tree. Attributes are a map; "settable" is a
// set of names (a name in `failingSettable` makes the question itself fail); setting a
// settable attribute stores the value unless onSet says otherwise. Parameterized reads
// go to a function. Each read can cost virtual time through onRead.
class FakeAXElement final : public AXElement, public std::enable_shared_from_this<FakeAXElement> {
public:
    static std::shared_ptr<FakeAXElement> make(QHash<QString, AXValue> attributes = {});

    std::optional<AXValue> attribute(const QString& name) const override;
    std::optional<AXValue> parameterizedAttribute(const QString& name, const AXValue& parameter) const override;
    std::optional<bool> isSettable(const QString& name) const override;
    bool setAttribute(const QString& name, const AXValue& value) override;
    bool equals(const AXElement& other) const override { return &other == this; }
    void setMessagingTimeout(double seconds) override { m_timeout = seconds; }

    void set(const QString& name, AXValue value) { m_attributes.insert(name, std::move(value)); }
    void remove(const QString& name) { m_attributes.remove(name); }
    void setSettable(const QString& name, bool settable = true);
    void setSettableFails(const QString& name) { m_failingSettable.insert(name); }
    // Appends a child and sets its "AXParent" (held weakly, as the real tree does).
    void addChild(const std::shared_ptr<FakeAXElement>& child);
    void setParameterized(std::function<std::optional<AXValue>(const QString&, const AXValue&)> fn)
    {
        m_parameterized = std::move(fn);
    }
    // Returns false to refuse a set; may change other attributes.
    void setOnSet(std::function<bool(FakeAXElement&, const QString&, const AXValue&)> fn) { m_onSet = std::move(fn); }
    void setOnRead(std::function<void(const QString&)> fn) { m_onRead = std::move(fn); }
    QList<std::pair<QString, AXValue>> sets() const { return m_sets; }
    double messagingTimeout() const { return m_timeout; }
    int reads() const { return m_reads; }

private:
    QHash<QString, AXValue> m_attributes;
    std::weak_ptr<FakeAXElement> m_parent;
    QList<AXElementRef> m_children;
    QSet<QString> m_settable;
    QSet<QString> m_failingSettable;
    std::function<std::optional<AXValue>(const QString&, const AXValue&)> m_parameterized;
    std::function<bool(FakeAXElement&, const QString&, const AXValue&)> m_onSet;
    std::function<void(const QString&)> m_onRead;
    QList<std::pair<QString, AXValue>> m_sets;
    double m_timeout = 0;
    mutable int m_reads = 0;
};

class FakeAccessibility final : public Accessibility {
public:
    AXElementRef focusedElement() override { return m_focusLate ? nullptr : m_focused; }
    AXElementRef applicationElement(qint32 pid) override { return m_apps.value(pid); }
    bool isUnresponsive(qint32 pid) override { return m_unresponsive.contains(pid); }
    bool isTrusted() override { return m_trusted; }
    bool focusReadLate() const override { return m_focusLate; }

    void setFocused(AXElementRef element) { m_focused = std::move(element); }
    void setApplication(qint32 pid, AXElementRef element) { m_apps.insert(pid, std::move(element)); }
    void setUnresponsive(qint32 pid, bool unresponsive)
    {
        if (unresponsive)
            m_unresponsive.insert(pid);
        else
            m_unresponsive.remove(pid);
    }
    void setTrusted(bool trusted) { m_trusted = trusted; }
    // The focus read comes back empty for want of time (setFocused is then not asked).
    void setFocusReadLate(bool late) { m_focusLate = late; }

private:
    AXElementRef m_focused;
    QHash<qint32, AXElementRef> m_apps;
    QSet<qint32> m_unresponsive;
    bool m_trusted = true;
    bool m_focusLate = false;
};

} // namespace tovik::platform
