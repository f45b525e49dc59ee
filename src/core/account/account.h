#pragma once

#include "core/concurrency/task.h"

#include <QByteArray>
#include <QObject>
#include <optional>

namespace tovik {

// The signed-in user's state and the backend calls made for the user; one instance,
// created by the application and used on the main thread. So far only what the data
// export asks of it: with no session vault yet, nobody is ever signed in.
class Account final : public QObject {
    Q_OBJECT
public:
    explicit Account(QObject* parent = nullptr);

    // True while an auth session is held.
    bool isSignedIn() const;

    // The hosted backend's copy of the signed-in user's account data, exactly as the
    // backend sent it (normally JSON), or nothing. Fails when the request fails.
    Task<std::optional<QByteArray>> exportServerData();

Q_SIGNALS:
    void changed();
};

} // namespace tovik
