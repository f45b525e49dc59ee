#include "core/providers/pocketsphinx_pool.h"

#include "core/concurrency/idle_release.h"
#include "core/memory/cold_pages.h"
#include "core/memory/freed_heap.h"

#include "core/providers/speech_recognizer.h"

namespace tovik {

struct PocketSphinxPool::State : std::enable_shared_from_this<State> {
    ModelFor modelFor;
    double idleSeconds = 0;
    mutable std::mutex mutex;
    std::map<QString, std::vector<std::unique_ptr<PocketSphinxDecoder>>> idle;
    int lent = 0;
    int loaded = 0;
    double lastUse = 0;
    Timer release;

    // Called with the mutex held.
    void scheduleRelease()
    {
        release.cancel();
        release = releaseWhenIdle(idleSeconds, weak_from_this(), &State::releaseIfIdle);
    }

    void releaseIfIdle(const Clock& clock)
    {
        std::map<QString, std::vector<std::unique_ptr<PocketSphinxDecoder>>> freed;
        {
            std::lock_guard lock(mutex);
            if (lent > 0 || clock.uptime() < lastUse + idleSeconds)
                return;
            freed.swap(idle);
        }
        int count = 0;
        for (const auto& [locale, decoders] : freed)
            count += int(decoders.size());
        if (count == 0)
            return;
        freed.clear();
        // The model is hundreds of thousands of small allocations: without a trim the
        // freed heap stays with the process.
        FreedHeap::giveBack();
        ColdPages::giveBack(); // the decoding code waits in the page cache for the next press
        // Counted as loaded until their memory is given back, so that whoever waits for
        // the release (a measurement, a test) sees an idle program's memory.
        std::lock_guard lock(mutex);
        loaded -= count;
    }

    void giveBack(const QString& localeID, PocketSphinxDecoder* decoder)
    {
        std::unique_ptr<PocketSphinxDecoder> owned(decoder);
        std::lock_guard lock(mutex);
        idle[localeID].push_back(std::move(owned));
        lent -= 1;
        lastUse = Clock::current().uptime();
        scheduleRelease();
    }
};

PocketSphinxPool::PocketSphinxPool(ModelFor modelFor, double idleSeconds)
    : m_state(std::make_shared<State>())
{
    m_state->modelFor = std::move(modelFor);
    m_state->idleSeconds = idleSeconds;
}

PocketSphinxPool::~PocketSphinxPool()
{
    std::lock_guard lock(m_state->mutex);
    m_state->release.cancel();
}

std::shared_ptr<PocketSphinxDecoder> PocketSphinxPool::borrow(const QString& localeID)
{
    std::unique_ptr<PocketSphinxDecoder> decoder;
    {
        std::lock_guard lock(m_state->mutex);
        auto& waiting = m_state->idle[localeID];
        if (!waiting.empty()) {
            decoder = std::move(waiting.back());
            waiting.pop_back();
        } else {
            m_state->loaded += 1;
        }
        m_state->lent += 1;
        m_state->release.cancel();
    }
    if (!decoder) {
        try {
            const auto model = m_state->modelFor(localeID);
            if (!model)
                throw RecognitionError({QStringLiteral("pocketsphinx"), 1, QStringLiteral("No speech model for ") + localeID});
            decoder = std::make_unique<PocketSphinxDecoder>(*model);
        } catch (...) {
            std::lock_guard lock(m_state->mutex);
            m_state->loaded -= 1;
            m_state->lent -= 1;
            m_state->lastUse = Clock::current().uptime();
            m_state->scheduleRelease();
            throw;
        }
    }
    const std::weak_ptr<State> weak = m_state;
    return std::shared_ptr<PocketSphinxDecoder>(decoder.release(), [weak, localeID](PocketSphinxDecoder* lentOut) {
        if (auto state = weak.lock())
            state->giveBack(localeID, lentOut);
        else
            delete lentOut;
    });
}

void PocketSphinxPool::prepare(const QString& localeID)
{
    borrow(localeID).reset();
}

int PocketSphinxPool::loaded() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->loaded;
}

} // namespace tovik

namespace tovik {

int PocketSphinxPool::lent() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lent;
}

} // namespace tovik
