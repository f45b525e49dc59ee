#include "core/product_data/product_data_uploader.h"

#include "core/account/backend_url.h"
#include "core/concurrency/clock.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/net/net.h"
#include "core/product_data/product_data_text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tovik {

using namespace Qt::StringLiterals;

void NetProductDataTransport::post(const HttpRequest& request)
{
    Net::data(request).await();
}

NetProductDataTransport& NetProductDataTransport::shared()
{
    static NetProductDataTransport transport;
    return transport;
}

namespace ProductDataUploader {

namespace {

QString failureKind()
{
    return ProductData::errorKind(errorText(std::current_exception()));
}

void sendBatches(ProductDataBook& book, const QMap<QString, QString>& meta, const std::optional<QString>& token,
                 bool onboardingOnly, ProductDataTransport& transport)
{
    for (int sent = 0; sent < maxBatchesPerFlush;) {
        const auto batch = book.batch(meta, onboardingOnly);
        if (!batch)
            return;
        try {
            transport.post(collectRequest(batch->body, token));
        } catch (...) {
            Log::info(u"Product data: upload waits ("_s + failureKind() + u')');
            return;
        }
        book.sent(*batch, Clock::current().now());
        ++sent;
        if (onboardingOnly || book.samples().isEmpty())
            return;
    }
}

} // namespace

bool enabled(const QProcessEnvironment& environment)
{
    if (!environment.value(u"TOVIK_DEFAULTS_SUITE"_s).isEmpty())
        return false;
    return environment.value(u"TOVIK_PRODUCT_DATA"_s) != u"off"_s;
}

HttpRequest collectRequest(const QByteArray& body, const std::optional<QString>& token)
{
    HttpRequest request;
    request.url = ServerSession::functionURL(u"collect"_s);
    request.method = "POST";
    request.timeout = requestTimeout;
    request.setHeader("Content-Type", "application/json");
    if (token)
        request.setHeader("Authorization", "Bearer " + token->toUtf8());
    request.body = body;
    return request;
}

void flush(ProductDataBook& book, const QMap<QString, QString>& meta, const std::optional<QString>& token,
           bool onboardingOnly, ProductDataTransport& transport)
{
    if (!enabled() || !token)
        return;
    // Two flushes building batches from the same events would each remove the first n.
    if (!book.beginUpload(onboardingOnly))
        return;
    std::optional<bool> next = onboardingOnly;
    while (next) {
        try {
            sendBatches(book, meta, token, *next, transport);
        } catch (...) {
            Log::info(u"Product data: upload waits ("_s + failureKind() + u')');
        }
        next = book.endUpload();
    }
}

Task<void> flushing(ProductDataBook& book, QMap<QString, QString> meta, std::optional<QString> token,
                    bool onboardingOnly, ProductDataTransport& transport)
{
    return Task<void>::run([&book, meta = std::move(meta), token = std::move(token), onboardingOnly, &transport] {
        flush(book, meta, token, onboardingOnly, transport);
    });
}

void forget(const QString& installID, ProductDataTransport& transport)
{
    if (!enabled())
        return;
    const QJsonObject body{{u"action"_s, u"forget"_s}, {u"install_id"_s, installID}};
    try {
        transport.post(collectRequest(QJsonDocument(body).toJson(QJsonDocument::Compact), std::nullopt));
    } catch (...) {
        Log::info(u"Product data: forget failed ("_s + failureKind() + u')');
    }
}

} // namespace ProductDataUploader

} // namespace tovik
