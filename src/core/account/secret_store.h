#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tovik {

// Names one secret: the service and the account it belongs to.
struct SecretItem {
    QString service;
    QString account;

    bool operator==(const SecretItem&) const = default;
};

// The user's store of secrets (on the desktop: the Secret Service). Implementations are
// safe to call from any thread and never throw; a call may take a while (the account asks
// away from the main thread).
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The item's bytes, or none when it is missing or the store cannot be read (locked,
    // refused, not running).
    virtual std::optional<QByteArray> read(const SecretItem& item) = 0;
    // Creates or replaces the item; false when the store did not take it.
    virtual bool write(const SecretItem& item, const QByteArray& bytes) = 0;
    // Deletes the item; deleting what is not there is no error.
    virtual void remove(const SecretItem& item) = 0;
};

} // namespace tovik
