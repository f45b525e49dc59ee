#include "core/seals/moment_queue.h"

#include <QJsonArray>
#include <algorithm>

#include "core/text/reference_date.h"

namespace tovik {

namespace {

// The merge of a newer moment `m` into a waiting one `w` of the same kind.
Moment merged(const Moment& w, const Moment& m)
{
    switch (m.kind()) {
    case MomentKind::profileMoved:
        return std::get<Moment::ProfileMoved>(m.value).words > std::get<Moment::ProfileMoved>(w.value).words ? m : w;
    case MomentKind::book:
        return std::get<Moment::Book>(m.value).words > std::get<Moment::Book>(w.value).words ? m : w;
    case MomentKind::update:
        return std::get<Moment::Update>(m.value).build > std::get<Moment::Update>(w.value).build ? m : w;
    case MomentKind::seals: {
        QStringList ids = std::get<Moment::Seals>(m.value).ids;
        for (const QString& id : std::get<Moment::Seals>(w.value).ids)
            if (!ids.contains(id))
                ids.append(id);
        return Moment::seals(ids);
    }
    case MomentKind::wrapped:
    case MomentKind::profileReady:
        return w;
    }
    return w;
}

} // namespace

void MomentQueue::add(const Moment& moment)
{
    for (Moment& w : waiting)
        if (w.sameKind(moment)) {
            w = merged(w, moment);
            return;
        }
    if (moment.kind() == MomentKind::profileReady)
        waiting.prepend(moment);
    else
        waiting.append(moment);
}

std::optional<double> MomentQueue::wait(const QDateTime& now) const
{
    if (waiting.isEmpty())
        return std::nullopt;
    if (waiting.first().kind() == MomentKind::profileReady || !lastShown)
        return 0.0;
    // A last showing in the future (the clock was set back) holds the queue no longer
    // than one gap.
    return std::clamp(gap - double(lastShown->msecsTo(now)) / 1000.0, 0.0, gap);
}

std::optional<Moment> MomentQueue::next(const QDateTime& now)
{
    const std::optional<double> seconds = wait(now);
    if (!seconds || *seconds != 0.0)
        return std::nullopt;
    lastShown = now;
    return waiting.takeFirst();
}

void MomentQueue::putBack(const Moment& moment, const std::optional<QDateTime>& shown)
{
    lastShown = shown;
    std::optional<Moment> setAside;
    for (qsizetype i = 0; i < waiting.size(); ++i)
        if (waiting[i].sameKind(moment)) {
            setAside = waiting.takeAt(i);
            break;
        }
    if (moment.kind() == MomentKind::profileReady)
        waiting.prepend(moment);
    else if (!waiting.isEmpty() && waiting.first().kind() == MomentKind::profileReady)
        waiting.insert(1, moment);
    else
        waiting.prepend(moment);
    if (setAside)
        add(*setAside);
}

void MomentQueue::refresh(const std::function<std::optional<Moment>(const Moment&)>& transform)
{
    QList<Moment> kept;
    for (const Moment& moment : std::as_const(waiting))
        if (std::optional<Moment> fresh = transform(moment))
            kept.append(std::move(*fresh));
    waiting = kept;
}

void MomentQueue::removeAll(const std::function<bool(const Moment&)>& predicate)
{
    waiting.removeIf(predicate);
}

QJsonObject toJson(const MomentQueue& queue)
{
    QJsonArray waiting;
    for (const auto& moment : queue.waiting)
        waiting.append(toJson(moment));
    QJsonObject object{{QStringLiteral("waiting"), waiting}};
    if (queue.lastShown)
        object.insert(QStringLiteral("lastShown"), secondsSinceReferenceDate(*queue.lastShown));
    return object;
}

MomentQueue momentQueueFromJson(const QJsonObject& object)
{
    MomentQueue queue;
    for (const auto& element : object.value(QStringLiteral("waiting")).toArray()) {
        if (auto moment = momentFromJson(element.toObject()))
            queue.waiting.append(std::move(*moment));
    }
    queue.lastShown = referenceDateFromJson(object.value(QStringLiteral("lastShown")));
    return queue;
}

} // namespace tovik
