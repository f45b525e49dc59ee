#include "core/net/net_probe.h"

namespace tovik {

const TaskLocal<std::shared_ptr<NetProbe>> NetProbe::current;

std::shared_ptr<NetProbe::Delegate> NetProbe::delegate()
{
    const auto probe = current.value();
    if (!probe || !*probe)
        return nullptr;
    return std::make_shared<Delegate>(*probe);
}

void NetProbe::Delegate::didFinishCollecting(const TransferMetrics& metrics) const
{
    const auto after = [&](double seconds) -> std::optional<double> {
        if (seconds <= 0)
            return std::nullopt;
        return metrics.startedAt + seconds;
    };
    Request request;
    request.host = metrics.host;
    request.fetchStart = metrics.startedAt;
    request.reused = metrics.newConnections == 0;
    if (!request.reused && metrics.connected > 0)
        request.connect = metrics.connected;
    request.requestSent = after(metrics.requestSent);
    request.firstByte = after(metrics.firstByte);

    std::lock_guard lock(m_probe->m_lock);
    m_probe->m_list.append(request);
}

QList<NetProbe::Request> NetProbe::requests() const
{
    std::lock_guard lock(m_lock);
    return m_list;
}

std::optional<NetProbe::Request> NetProbe::first() const
{
    const QList<Request> list = requests();
    std::optional<Request> earliest;
    for (const auto& request : list) {
        if (!earliest || request.fetchStart < earliest->fetchStart)
            earliest = request;
    }
    return earliest;
}

} // namespace tovik
