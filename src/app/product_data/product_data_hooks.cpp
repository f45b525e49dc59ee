#include "app/product_data/product_data_hooks.h"

#include "app/product_data/product_data_meta.h"
#include "core/account/account.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/product_data/product_data_book.h"
#include "core/product_data/product_data_text.h"
#include "core/settings/tovik_settings.h"

#include <QPointer>

namespace tovik {

using namespace Qt::StringLiterals;

ProductDataScheduler::ProductDataScheduler(ProductDataBook& book, ProductDataTransport& transport)
    : m_book(book)
    , m_transport(transport)
{
}

// The timers go with the scheduler: a call of theirs already posted does not run.
ProductDataScheduler::~ProductDataScheduler() = default;

void ProductDataScheduler::start(ProductDataToken token)
{
    m_token = std::move(token);
    m_first = MainTimer::once(firstUpload, [this] { flush(false); });
    m_timer = MainTimer::repeating(uploadEvery, [this] { flush(false); });
}

void ProductDataScheduler::onboarding(const QString& step, const QString& event, const std::optional<QString>& detail)
{
    m_book.onboarding(step, event, detail, Clock::current().now());
    const bool finished = event == u"finished"_s;
    m_onboardingFlush.invalidate();
    m_onboardingFlush = MainTimer::once(finished ? finishedPause : onboardingPause, [this, finished] { flush(!finished); });
}

void ProductDataScheduler::dictation(const DictationRecord& record, bool secure)
{
    // Recordings kept for the evaluation set are not product data.
    if (TovikSettings::evalCaptureEnabled())
        return;
    m_book.record(record, secure, ProductDataMeta::settingsSnapshot(), Clock::current().now());
    if (m_book.samples().size() >= ProductData::samplesPerBatch)
        flush(false);
}

void ProductDataScheduler::setMode(ProductDataMode mode)
{
    if (mode == TovikSettings::productDataMode())
        return;
    if (mode == ProductDataMode::off)
        m_book.onboarding(u"settings"_s, u"choice"_s, u"mode:off"_s, Clock::current().now());
    TovikSettings::setProductDataMode(mode);
    m_book.modeChanged(mode);
    Log::info(u"Product data: "_s + ProductDataModes::rawValue(mode));
}

void ProductDataScheduler::flush(bool onboardingOnly)
{
    if (TovikSettings::productDataMode() == ProductDataMode::off)
        return;
    ++m_started;
    const Task<std::optional<QString>> token =
        m_token ? m_token() : Task<std::optional<QString>>::ready(std::optional<QString>());
    std::erase_if(m_uploads, [](const Task<void>& upload) { return upload.isDone(); });
    m_uploads.push_back(Task<void>::run([book = &m_book, transport = &m_transport, token, meta = ProductDataMeta::meta(),
                              onboardingOnly] {
        std::optional<QString> access;
        try {
            access = token.await();
        } catch (...) {
            // Without a token nothing is sent (the uploader keeps the book).
        }
        ProductDataUploader::flush(*book, meta, access, onboardingOnly, *transport);
    }));
}

void ProductDataScheduler::waitForUploads()
{
    for (const Task<void>& upload : m_uploads)
        upload.await();
    m_uploads.clear();
}

ProductDataScheduler& ProductDataHooks::scheduler()
{
    static ProductDataScheduler shared(ProductDataBook::shared(), NetProductDataTransport::shared());
    return shared;
}

void ProductDataHooks::start(Account* account)
{
    if (!account) {
        scheduler().start({});
        return;
    }
    account->productInstallID = [] { return std::optional(TovikSettings::productInstallID()); };
    account->onAccountDeleted = [] {
        ProductDataBook::shared().clear();
        TovikSettings::renewProductInstallID();
    };
    scheduler().start([weak = QPointer<Account>(account)] {
        return weak ? weak->productDataToken() : Task<std::optional<QString>>::ready(std::optional<QString>());
    });
}

void ProductDataHooks::onboarding(const QString& step, const QString& event, const std::optional<QString>& detail)
{
    scheduler().onboarding(step, event, detail);
}

void ProductDataHooks::dictation(const DictationRecord& record, bool secure)
{
    scheduler().dictation(record, secure);
}

void ProductDataHooks::setMode(ProductDataMode mode)
{
    scheduler().setMode(mode);
}

} // namespace tovik
