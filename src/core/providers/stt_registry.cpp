#include "core/providers/stt_registry.h"

#include "core/keys/key_store.h"
#include "core/providers/server_session.h"
#include "core/settings/tovik_settings.h"

#include <algorithm>
#include <mutex>

namespace tovik::Providers {

namespace {

struct Entry {
    QString id;
    QString name;
    STTFactory make;
};

struct Registry {
    std::mutex lock;
    QList<Entry> entries;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void registerSTT(const QString& id, const QString& name, STTFactory make)
{
    auto& r = registry();
    std::lock_guard lock(r.lock);
    r.entries.removeIf([&](const Entry& entry) { return entry.id == id; });
    r.entries.append({id, name, std::move(make)});
}

QList<STTChoice> sttChoices()
{
    auto& r = registry();
    std::lock_guard lock(r.lock);
    QList<STTChoice> choices;
    for (const auto& entry : r.entries)
        choices.append({entry.id, entry.name});
    return choices;
}

STTProviderPtr stt(const QString& id)
{
    auto& r = registry();
    std::lock_guard lock(r.lock);
    const auto found = std::find_if(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.id == id; });
    return found == r.entries.end() ? nullptr : found->make();
}

QString activeSTT()
{
    const QString chosen = TovikSettings::sttProviderID().value_or(defaultSTT);
    if (ServerSession::current())
        return chosen;
    if (!ServerSession::signedIn() && KeyStore::key(APIService::openai))
        return chosen;
    return localSTT;
}

void detail::resetSTT()
{
    auto& r = registry();
    std::lock_guard lock(r.lock);
    r.entries.clear();
}

} // namespace tovik::Providers
