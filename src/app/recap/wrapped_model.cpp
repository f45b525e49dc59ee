#include "app/recap/wrapped_model.h"

#include "app/posters/poster_text.h"
#include "core/concurrency/clock.h"
#include "core/text/linux_reading.h"

#include <algorithm>

namespace tovik {

WrappedModel::WrappedModel(PosterDesk desk)
    : m_actions(desk)
{
    connect(&m_actions, &PosterActions::changed, this, &WrappedModel::changed);
    m_actions.setShownRoom([this] { return m_index; });
}

void WrappedModel::open(const MonthRecap& recap, const QString& name, std::optional<InsightsProfile::Kind> talker)
{
    m_recap = recap;
    m_name = name;
    m_talker = talker;
    m_index = 0;
    m_actions.reset();
    Q_EMIT changed();
}

void WrappedModel::close()
{
    if (!m_recap)
        return;
    m_recap.reset();
    m_index = 0;
    m_actions.reset();
    Q_EMIT changed();
}

QList<WrappedRoom> WrappedModel::rooms() const
{
    return m_recap ? WrappedRooms::rooms(*m_recap, m_talker) : QList<WrappedRoom>{};
}

int WrappedModel::count() const
{
    return int(rooms().size());
}

QString WrappedModel::month() const
{
    if (!m_recap)
        return {};
    return PosterText::monthName(m_recap->month) + QStringLiteral(" ") + QString::number(m_recap->month.date().year());
}

QString WrappedModel::fileName(int index) const
{
    return PosterText::folderName(month()) + QStringLiteral(", Room ") + PosterText::roman(index + 1);
}

QString WrappedModel::caption() const
{
    if (!m_recap)
        return {};
    return QStringLiteral("Room ") + PosterText::roman(m_index + 1) + QStringLiteral(" of ") + PosterText::roman(count())
           + QStringLiteral(" · The ") + PosterText::monthName(m_recap->month)
           + LinuxReading::of(QStringLiteral(" Works. Made on your Mac from your own numbers; nothing leaves it unless you share."));
}

WrappedPoster WrappedModel::poster(int index) const
{
    const QList<WrappedRoom> list = rooms();
    WrappedPoster poster;
    if (m_recap)
        poster.recap = *m_recap;
    poster.room = index >= 0 && index < list.size() ? list[index] : WrappedRoom::cover;
    poster.index = index;
    poster.count = int(list.size());
    poster.name = m_name;
    poster.talker = m_talker;
    poster.now = Clock::current().now();
    return poster;
}

void WrappedModel::go(int target)
{
    const int next = std::clamp(target, 0, std::max(count(), 1) - 1);
    if (next != m_index) {
        m_index = next;
        Q_EMIT changed();
    }
    m_actions.clearCopied();
}

void WrappedModel::copy()
{
    if (!m_recap)
        return;
    m_actions.copy(m_index, [poster = poster(m_index)] { return poster.body(); });
}

void WrappedModel::saveAll()
{
    if (!m_recap)
        return;
    QList<PosterRoom> list;
    for (int i = 0; i < count(); ++i)
        list.append({fileName(i), [poster = poster(i)] { return poster.body(); }});
    m_actions.saveAll(PosterText::folderName(month()), std::move(list));
}

} // namespace tovik
