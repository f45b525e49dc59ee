#include "platform/fake/fake_accessibility.h"

#include "platform/accessibility/ax_names.h"

namespace tovik::platform {

std::shared_ptr<FakeAXElement> FakeAXElement::make(QHash<QString, AXValue> attributes)
{
    auto element = std::make_shared<FakeAXElement>();
    element->m_attributes = std::move(attributes);
    return element;
}

std::optional<AXValue> FakeAXElement::attribute(const QString& name) const
{
    ++m_reads;
    if (m_onRead)
        m_onRead(name);
    if (name == AXNames::parent) {
        if (auto parent = m_parent.lock())
            return AXValue(AXElementRef(parent));
    }
    if (name == AXNames::children && !m_children.isEmpty() && !m_attributes.contains(name))
        return AXValue(m_children);
    const auto it = m_attributes.constFind(name);
    if (it == m_attributes.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<AXValue> FakeAXElement::parameterizedAttribute(const QString& name, const AXValue& parameter) const
{
    if (!m_parameterized)
        return std::nullopt;
    return m_parameterized(name, parameter);
}

std::optional<bool> FakeAXElement::isSettable(const QString& name) const
{
    if (m_failingSettable.contains(name))
        return std::nullopt;
    return m_settable.contains(name);
}

bool FakeAXElement::setAttribute(const QString& name, const AXValue& value)
{
    m_sets.append({name, value});
    if (m_onSet)
        return m_onSet(*this, name, value);
    if (!m_settable.contains(name))
        return false;
    m_attributes.insert(name, value);
    return true;
}

void FakeAXElement::setSettable(const QString& name, bool settable)
{
    if (settable)
        m_settable.insert(name);
    else
        m_settable.remove(name);
}

void FakeAXElement::addChild(const std::shared_ptr<FakeAXElement>& child)
{
    child->m_parent = weak_from_this();
    m_children.append(child);
}

} // namespace tovik::platform
