#pragma once

// The hosted backend's "collect" function as the product-data upload sees it, on a
// FakeHttpServer of its own: it keeps every body it is sent and answers with the status
// set for it (200 by default).
//
//   fakes::FakeProductDataEndpoint collect;
//   TovikSettings::defaults().setString(SettingKeys::backendBaseURL, collect.baseURL().toString());
//   collect.setStatus(503);
//   ... collect.bodies() ...

#include "fakes/fake_http_server.h"

#include <QJsonObject>
#include <QList>
#include <atomic>

namespace tovik::fakes {

class FakeProductDataEndpoint {
public:
    FakeProductDataEndpoint();

    // The backend's base URL, "http://127.0.0.1:<port>/".
    QUrl baseURL() const;
    void setStatus(int status) { m_status->store(status); }
    // Waits this long before each answer (a slow backend).
    void setDelayMs(int ms) { m_delay->store(ms); }

    QList<RecordedRequest> requests() const { return m_server.requests(); }
    // Each request's body as a JSON object.
    QList<QJsonObject> bodies() const;
    FakeHttpServer& server() { return m_server; }

private:
    FakeHttpServer m_server;
    std::shared_ptr<std::atomic<int>> m_status = std::make_shared<std::atomic<int>>(200);
    std::shared_ptr<std::atomic<int>> m_delay = std::make_shared<std::atomic<int>>(0);
};

} // namespace tovik::fakes
