#include "core/net/warmup.h"

#include "core/concurrency/clock.h"
#include "core/net/net.h"

#include <QSet>

#include <map>
#include <mutex>

namespace tovik {

namespace {

struct WarmupState {
    std::mutex lock;
    std::map<QString, double> last;          // host -> uptime of the last start
    std::map<QString, double> lastDurations; // host -> seconds
};

WarmupState& state()
{
    static WarmupState* shared = new WarmupState;
    return *shared;
}

} // namespace

bool Warmup::due(std::optional<double> last, double now, double interval)
{
    return !last || now < *last || now - *last >= interval;
}

QList<Task<void>> Warmup::warm(const QList<QUrl>& urls)
{
    const double now = Clock::current().uptime();
    QList<QUrl> kept;
    {
        auto& shared = state();
        std::lock_guard lock(shared.lock);
        QSet<QString> seen;
        for (const QUrl& url : urls) {
            const QString host = url.host();
            if (host.isEmpty() || seen.contains(host))
                continue;
            seen.insert(host);
            const auto found = shared.last.find(host);
            if (found != shared.last.end() && !due(found->second, now, minInterval))
                continue;
            shared.last[host] = now;
            kept.append(url);
        }
    }
    QList<Task<void>> started;
    for (const QUrl& url : kept) {
        HttpRequest request;
        request.url = url;
        request.method = "HEAD";
        request.timeout = timeout;
        const double startedAt = Clock::current().uptime();
        // No probe: warm-ups are recorded nowhere. Any outcome counts the same.
        const Continuation<void> recorded;
        Net::session().send(request).then([host = url.host(), startedAt, recorded](const Task<NetReply>&) {
            const double elapsed = Clock::current().uptime() - startedAt;
            {
                auto& shared = state();
                std::lock_guard lock(shared.lock);
                shared.lastDurations[host] = elapsed;
            }
            recorded.resume();
        });
        started.append(recorded.task());
    }
    return started;
}

std::optional<double> Warmup::lastDuration(const QString& host)
{
    auto& shared = state();
    std::lock_guard lock(shared.lock);
    const auto found = shared.lastDurations.find(host);
    if (found == shared.lastDurations.end())
        return std::nullopt;
    return found->second;
}

void Warmup::reset()
{
    auto& shared = state();
    std::lock_guard lock(shared.lock);
    shared.last.clear();
}

} // namespace tovik
