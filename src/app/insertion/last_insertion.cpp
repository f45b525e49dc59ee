#include "app/insertion/last_insertion.h"

namespace tovik {

bool PastedField::sameAs(const PastedField& other) const
{
    if (pid != other.pid)
        return false;
    if (element || other.element)
        return element && other.element && element->equals(*other.element);
    return title == other.title;
}

void LastInsertion::remember(const PastedField& field, const QString& text, double at)
{
    if (text.isEmpty())
        return;
    m_pastes.removeIf([&](const Paste& paste) { return paste.field.sameAs(field); });
    m_pastes.append({field, text, at});
    while (m_pastes.size() > fieldsKept)
        m_pastes.removeFirst();
}

std::optional<QString> LastInsertion::before(const PastedField& field, double now) const
{
    for (const Paste& paste : m_pastes) {
        if (paste.field.sameAs(field) && now >= paste.at && now - paste.at <= keptFor)
            return paste.text;
    }
    return std::nullopt;
}

} // namespace tovik
