#include "fakes/fake_product_data_endpoint.h"

#include <QJsonDocument>
#include <thread>

namespace tovik::fakes {

FakeProductDataEndpoint::FakeProductDataEndpoint()
{
    m_server.on("POST", QStringLiteral("/functions/v1/collect"),
                [status = m_status, delay = m_delay](const RecordedRequest&) {
                    if (const int ms = delay->load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    const int code = status->load();
                    return Reply::json(code == 200 ? QByteArray("{\"ok\":true}") : QByteArray("{\"error\":\"busy\"}"),
                                       code);
                });
}

QUrl FakeProductDataEndpoint::baseURL() const
{
    return m_server.url(QStringLiteral("/"));
}

QList<QJsonObject> FakeProductDataEndpoint::bodies() const
{
    QList<QJsonObject> out;
    for (const RecordedRequest& request : m_server.requests())
        out.append(QJsonDocument::fromJson(request.body).object());
    return out;
}

} // namespace tovik::fakes
