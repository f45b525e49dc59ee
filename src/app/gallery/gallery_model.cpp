#include "app/gallery/gallery_model.h"

#include "app/gallery/gallery_look.h"
#include "app/posters/poster_text.h"
#include "core/concurrency/clock.h"

namespace tovik {

namespace {

double clockNow()
{
    return Clock::current().uptime();
}

} // namespace

GalleryModel::GalleryModel(PosterDesk desk)
    : m_actions(desk)
{
    connect(&m_actions, &PosterActions::changed, this, &GalleryModel::changed);
    m_actions.setShownRoom([this] { return frame(m_reduceMotion).cur; });
}

void GalleryModel::open(const GalleryShow& show)
{
    m_show = show;
    m_opened = clockNow();
    m_step.reset();
    m_actions.reset();
    restAfter(GalleryWalk::lastStart(std::max(count(), 1)) + 4.05);
    Q_EMIT changed();
}

void GalleryModel::restAfter(double seconds)
{
    m_rest = MainTimer::once(seconds, [this, life = LifeToken(m_life)] {
        if (!life.expired())
            Q_EMIT changed();
    });
}

void GalleryModel::close()
{
    if (!m_show)
        return;
    m_show.reset();
    m_step.reset();
    m_rest.reset();
    m_actions.reset();
    Q_EMIT changed();
}

QList<WrappedRoom> GalleryModel::rooms() const
{
    if (!m_show)
        return {};
    return WrappedRooms::rooms(m_show->recap, m_show->context.talker);
}

int GalleryModel::count() const
{
    return int(rooms().size());
}

QString GalleryModel::title() const
{
    return m_show && m_show->recap.span ? m_show->recap.span->title() : QString();
}

QString GalleryModel::roomName(int index) const
{
    const QList<WrappedRoom> list = rooms();
    if (index < 0 || index >= list.size())
        return {};
    QString name;
    switch (list[index]) {
    case WrappedRoom::cover:
        name = title();
        break;
    case WrappedRoom::words:
        name = QStringLiteral("The words");
        break;
    case WrappedRoom::records:
        name = QStringLiteral("The records");
        break;
    case WrappedRoom::places:
        name = QStringLiteral("Where you talked");
        break;
    case WrappedRoom::voice:
        name = QStringLiteral("Your voice, measured");
        break;
    case WrappedRoom::newWords:
        name = PosterText::grouped(m_show->recap.deep.newWords.value_or(0)) + QStringLiteral(" new words");
        break;
    case WrappedRoom::shelf:
        name = QStringLiteral("On your shelf");
        break;
    case WrappedRoom::talker:
        name = QStringLiteral("Your talker type");
        break;
    case WrappedRoom::close:
        name = m_show->context.next ? QStringLiteral("See you at ") + PosterText::grouped(*m_show->context.next)
                                    : QStringLiteral("That was ") + title();
        break;
    }
    return G::roman(index) + QStringLiteral(" · ") + name;
}

QString GalleryModel::fileName(int index) const
{
    return PosterText::folderName(title()) + QStringLiteral(", Room ") + G::roman(index);
}

GalleryPoster GalleryModel::poster(int index, double since) const
{
    const QList<WrappedRoom> list = rooms();
    return GalleryPoster{m_show.value_or(GalleryShow{MonthRecap(QDateTime()), {}}),
                         index >= 0 && index < list.size() ? list[index] : WrappedRoom::cover, index, int(list.size()), since};
}

GalleryWalk::Inputs GalleryModel::inputs(bool reduceMotion) const
{
    return {std::max(count(), 1), m_opened, m_step, m_still, reduceMotion};
}

GalleryWalk::Now GalleryModel::frame(bool reduceMotion) const
{
    return GalleryWalk::now(inputs(reduceMotion), clockNow());
}

bool GalleryModel::walking(bool reduceMotion) const
{
    return GalleryWalk::walking(inputs(reduceMotion), clockNow());
}

void GalleryModel::go(int target, int current)
{
    const std::optional<GalleryWalk::Step> step = GalleryWalk::go(count(), target, current, clockNow());
    if (!step)
        return;
    m_step = step;
    m_actions.clearCopied();
    restAfter(4.05);
    Q_EMIT changed();
}

void GalleryModel::copy(int room, bool reduceMotion)
{
    if (!m_show)
        return;
    m_reduceMotion = reduceMotion;
    m_actions.copy(room, [poster = poster(room, 10.0)] { return poster.body(); });
}

void GalleryModel::saveAll()
{
    if (!m_show)
        return;
    QList<PosterRoom> list;
    for (int i = 0; i < count(); ++i)
        list.append({fileName(i), [poster = poster(i, 10.0)] { return poster.body(); }});
    m_actions.saveAll(PosterText::folderName(title()), std::move(list));
}

void GalleryModel::setStill(std::optional<GalleryWalk::Still> still)
{
    m_still = still;
    Q_EMIT changed();
}

} // namespace tovik
