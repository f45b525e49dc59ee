#pragma once

#include "core/concurrency/task_context.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace tovik {

// What the HTTP client measured of one finished transfer. Durations are seconds from the
// start of the transfer, as libcurl reports them; 0 means not reported.
struct TransferMetrics {
    QString host;         // of the URL the request was made with, before any redirect
    double startedAt = 0; // uptime when the transfer started
    long newConnections = 0;
    double connected = 0;   // until the connection (TLS included) was established
    double requestSent = 0; // until the request was about to go out
    double firstByte = 0;   // until the first byte of the response arrived
};

// Collects the timing of every HTTP request made through the network helpers while the
// probe is bound as NetProbe::current. Shared by the task that reads it and the transfers
// that fill it.
class NetProbe {
public:
    struct Request {
        QString host;
        double fetchStart = 0; // uptime
        bool reused = false;
        std::optional<double> connect; // seconds from lookup (or connect) start to connection up
        std::optional<double> requestSent; // uptime
        std::optional<double> firstByte;   // uptime

        bool operator==(const Request&) const = default;
    };

    // Records one request's metrics into its probe; one per request.
    class Delegate {
    public:
        explicit Delegate(std::shared_ptr<NetProbe> probe)
            : m_probe(std::move(probe))
        {
        }
        void didFinishCollecting(const TransferMetrics& metrics) const;
        const std::shared_ptr<NetProbe>& probe() const { return m_probe; }

    private:
        std::shared_ptr<NetProbe> m_probe;
    };

    // The probe of the running task: NetProbe::current.withValue(probe, [&] { ... }).
    static const TaskLocal<std::shared_ptr<NetProbe>> current;

    // A new delegate for the current probe, or null when none is bound.
    static std::shared_ptr<Delegate> delegate();

    QList<Request> requests() const;
    // The request that started fetching first (of equal starts, the one recorded first).
    std::optional<Request> first() const;

private:
    mutable std::mutex m_lock;
    QList<Request> m_list;
};

} // namespace tovik
