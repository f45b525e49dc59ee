#pragma once

#include "core/concurrency/task.h"
#include "core/net/http_request.h"
#include "core/product_data/product_data_book.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace tovik {

// Carries one request to the backend. post() returns when the answer's status is 2xx
// and throws otherwise; the error's text says why.
class ProductDataTransport {
public:
    virtual ~ProductDataTransport() = default;
    virtual void post(const HttpRequest& request) = 0;
};

// The shared HTTP session.
class NetProductDataTransport final : public ProductDataTransport {
public:
    void post(const HttpRequest& request) override;
    static NetProductDataTransport& shared();
};

// Moves the book's content to the backend's collect function, and asks the backend to
// forget an installation. Failures are logged, never thrown.
namespace ProductDataUploader {

inline constexpr int maxBatchesPerFlush = 4;
inline constexpr double requestTimeout = 60;

// False in a QA run (a non-empty TOVIK_DEFAULTS_SUITE) and when TOVIK_PRODUCT_DATA is
// exactly "off".
bool enabled(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// POST "functions/v1/collect" with the JSON body; "Authorization" only with a token.
HttpRequest collectRequest(const QByteArray& body, const std::optional<QString>& token);

// Sends up to four batches, one after the other, removing each from the book once the
// backend took it; stops at the first failure. Without a token (signed out) nothing is
// sent: the book keeps its content for a later, signed upload. One flush per book runs at a time: a flush
// asked for meanwhile is run by the one in flight when it ends. Blocks while it sends.
void flush(ProductDataBook& book, const QMap<QString, QString>& meta, const std::optional<QString>& token,
           bool onboardingOnly, ProductDataTransport& transport = NetProductDataTransport::shared());
// flush() on a worker thread.
Task<void> flushing(ProductDataBook& book, QMap<QString, QString> meta, std::optional<QString> token,
                    bool onboardingOnly, ProductDataTransport& transport = NetProductDataTransport::shared());

// Asks the backend to forget the installation's data.
void forget(const QString& installID, ProductDataTransport& transport = NetProductDataTransport::shared());

} // namespace ProductDataUploader

} // namespace tovik
