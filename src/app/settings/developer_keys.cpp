#include "app/settings/developer_keys.h"

#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

DeveloperKeys::DeveloperKeys(KeyOf key, SetKey setKey, std::function<void()> onChange)
    : m_key(std::move(key)),
      m_setKey(std::move(setKey)),
      m_onChange(std::move(onChange))
{
    readSaved();
}

void DeveloperKeys::readSaved()
{
    saved.clear();
    for (APIService service : allAPIServices)
        if (m_key && m_key(service))
            saved.insert(service);
}

void DeveloperKeys::save(APIService service)
{
    const QString text = typed.value(service);
    const QString key = text.trimmed();
    // The field never keeps a key, taken or not.
    typed[service] = QString();
    refused.remove(service);
    if (!key.isEmpty() && key.size() < minimumKeyLength) {
        refused[service] = QStringLiteral("Too short for a key: nothing was saved");
        return;
    }
    const bool written = m_setKey && m_setKey(key.isEmpty() ? std::nullopt : std::optional<QString>(text), service);
    if (!written)
        refused[service] = QStringLiteral("Couldn't save it: a key is one line, and the key file must be writable");
    readSaved();
    if (m_onChange)
        m_onChange();
}

void DeveloperKeys::remove(APIService service)
{
    typed[service] = QString();
    refused.remove(service);
    if (!(m_setKey && m_setKey(std::nullopt, service)))
        refused[service] = QStringLiteral("Couldn't remove it: the key file must be writable");
    readSaved();
    if (m_onChange)
        m_onChange();
}

QString DeveloperKeys::detail(APIService service) const
{
    if (refused.contains(service))
        return refused.value(service);
    return saved.count(service) > 0 ? QStringLiteral("Saved") : QStringLiteral("Not set");
}

} // namespace tovik
