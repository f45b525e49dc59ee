#pragma once

#include "core/concurrency/main_timer.h"
#include "core/concurrency/task.h"
#include "core/product_data/product_data_mode.h"
#include "core/product_data/product_data_uploader.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

struct DictationRecord;
class Account;
class ProductDataBook;

// The signed-in user's access token for an upload, none when signed out; asked for on
// the main thread, awaited by the upload.
using ProductDataToken = std::function<Task<std::optional<QString>>()>;

// Feeds the product-data book and decides when it is uploaded: 60 seconds after the
// start and every three hours, after a dictation once a batch of samples waits, and
// shortly after onboarding reports. Nothing is uploaded while sharing is off or not yet
// chosen.
// Used on the main thread; uploads run on a worker.
class ProductDataScheduler {
public:
    static constexpr double firstUpload = 60;
    static constexpr double uploadEvery = 10800;
    static constexpr double onboardingPause = 3.0;
    static constexpr double finishedPause = 0.5;

    ProductDataScheduler(ProductDataBook& book, ProductDataTransport& transport);
    ~ProductDataScheduler();
    ProductDataScheduler(const ProductDataScheduler&) = delete;
    ProductDataScheduler& operator=(const ProductDataScheduler&) = delete;

    void start(ProductDataToken token);
    void onboarding(const QString& step, const QString& event, const std::optional<QString>& detail);
    void dictation(const DictationRecord& record, bool secure);
    void setMode(ProductDataMode mode);

    // The uploads started so far, and a wait for all of them to end (for tests: the
    // uploads use the book and the transport until they end).
    int uploadsStarted() const { return m_started; }
    void waitForUploads();

private:
    void flush(bool onboardingOnly);

    ProductDataBook& m_book;
    ProductDataTransport& m_transport;
    ProductDataToken m_token;
    MainTimer m_timer;
    MainTimer m_first;
    MainTimer m_onboardingFlush;
    int m_started = 0;
    std::vector<Task<void>> m_uploads;
};

// The application's calls, on one scheduler over the shared book and the network.
namespace ProductDataHooks {
// Without an account nothing is uploaded. With one (kept weakly), uploads carry its
// token (none while signed out, and then nothing goes), and deleting the account sends the install id, then empties the book
// and renews the id.
void start(Account* account = nullptr);
void onboarding(const QString& step, const QString& event, const std::optional<QString>& detail);
void dictation(const DictationRecord& record, bool secure);
void setMode(ProductDataMode mode);
ProductDataScheduler& scheduler();
} // namespace ProductDataHooks

} // namespace tovik
