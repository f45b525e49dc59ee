#include "platform/secrets/secret_service_store.h"

#include "core/log/log.h"

#include <libsecret/secret.h>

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

} // namespace

std::optional<QByteArray> SecretServiceStore::read(const SecretItem& item)
{
    const QByteArray service = item.service.toUtf8();
    const QByteArray account = item.account.toUtf8();
    ErrorSlot slot;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &slot.error, "service", service.constData(),
                                                "account", account.constData(), nullptr);
    if (!secret)
        return std::nullopt;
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
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), bytes.constData(), nullptr,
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
    secret_password_clear_sync(schema(), nullptr, &slot.error, "service", service.constData(), "account",
                               account.constData(), nullptr);
}

} // namespace tovik::platform
