#include "platform/secrets/secret_service_store.h"

#include "core/log/log.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovik::platform {

namespace {

const SecretSchema* schema()
{
    static const SecretSchema tovikSchema = {
        "com.kelm.tovik.Secret",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SecretSchemaAttributeType(0)},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &tovikSchema;
}

// Frees a GError on every path, and tells whether there was one.
struct ErrorSlot {
    GError* error = nullptr;
    ~ErrorSlot()
    {
        if (error)
            g_error_free(error);
    }
};

// A cancellable that cancels itself once the bound has passed: a Secret Service that does not
// answer would otherwise hold the caller for the whole D-Bus time-out (25 seconds).
class Bound {
public:
    explicit Bound(std::chrono::milliseconds limit)
        : m_cancellable(g_cancellable_new())
        , m_watch([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
                g_cancellable_cancel(m_cancellable);
        })
    {
    }
    ~Bound()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_watch.join();
        g_object_unref(m_cancellable);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }

private:
    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watch;
};

void logFailure(const char* what, const ErrorSlot& slot)
{
    if (slot.error)
        Log::error(QStringLiteral("Secret Service ") + QString::fromUtf8(what) + QStringLiteral(": ") +
                   QString::fromUtf8(slot.error->message));
}

} // namespace

SecretServiceStore::SecretServiceStore(std::chrono::milliseconds bound)
    : m_bound(bound)
{
}

std::optional<QByteArray> SecretServiceStore::read(const SecretItem& item)
{
    const QByteArray service = item.service.toUtf8();
    const QByteArray account = item.account.toUtf8();
    ErrorSlot slot;
    const Bound bound(m_bound);
    gchar* secret = secret_password_lookup_sync(schema(), bound.cancellable(), &slot.error, "service", service.constData(),
                                                "account", account.constData(), nullptr);
    if (!secret) {
        logFailure("read failed", slot);
        return std::nullopt;
    }
    QByteArray bytes(secret);
    secret_password_free(secret); // wipes the copy before freeing it
    return bytes;
}

bool SecretServiceStore::write(const SecretItem& item, const QByteArray& bytes)
{
    const QByteArray service = item.service.toUtf8();
    const QByteArray account = item.account.toUtf8();
    const QByteArray label = QByteArrayLiteral("Tovik: ") + service;
    ErrorSlot slot;
    const Bound bound(m_bound);
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), bytes.constData(), bound.cancellable(),
                                   &slot.error, "service", service.constData(), "account", account.constData(), nullptr);
    if (!stored && slot.error)
        Log::error(QStringLiteral("Secret Service refused the item: ") + QString::fromUtf8(slot.error->message));
    return stored;
}

void SecretServiceStore::remove(const SecretItem& item)
{
    const QByteArray service = item.service.toUtf8();
    const QByteArray account = item.account.toUtf8();
    ErrorSlot slot;
    const Bound bound(m_bound);
    secret_password_clear_sync(schema(), bound.cancellable(), &slot.error, "service", service.constData(), "account",
                               account.constData(), nullptr);
    logFailure("could not delete the item", slot);
}

} // namespace tovik::platform
