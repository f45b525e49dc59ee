#include "app/cabinet/cabinet_model.h"

#include "core/concurrency/clock.h"
#include "core/insights/calendar.h"
#include "core/log/log.h"
#include "core/store/dictation_store.h"

#include <exception>

namespace tovik {

namespace {

// The newest dictations, or none with the read's failure logged.
std::optional<QList<DictationRecord>> readHistory(const CabinetModel::Reader& read)
{
    try {
        return read(CabinetModel::readLimit);
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Cabinet: the history could not be read: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        Log::error(QStringLiteral("Cabinet: the history could not be read"));
    }
    return std::nullopt;
}

} // namespace

CabinetModel::CabinetModel(std::shared_ptr<DictationStore> store)
    : CabinetModel(Reader([store](int limit) { return CabinetFacts::read(*store, limit); }))
{
}

CabinetModel::CabinetModel(Reader read)
    : m_read(std::move(read))
{
}

const QStringList& CabinetModel::tabs()
{
    static const QStringList list{QStringLiteral("Seals"), QStringLiteral("Shelf"), QStringLiteral("Timeline")};
    return list;
}

void CabinetModel::setTab(const QString& tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT changed();
}

void CabinetModel::setSelected(const std::optional<QString>& id)
{
    if (m_selected == id)
        return;
    m_selected = id;
    Q_EMIT changed();
}

void CabinetModel::startPage(const std::optional<QString>& tab, const std::optional<QString>& seal)
{
    m_tab = tab.value_or(tabs().first());
    m_selected = seal;
    Q_EMIT changed();
}

void CabinetModel::takeTabRequest(const QString& request)
{
    setTab(tabs().contains(request) ? request : tabs().first());
}

CabinetModel::~CabinetModel() { m_nextDay.invalidate(); }

void CabinetModel::refresh(const QList<BadgeState>& states, qint64 words)
{
    const Calendar calendar;
    const Basis basis{states, words, calendar.dayNumber(Clock::current().now())};
    if (m_basis == basis)
        return;
    m_basis = basis;
    // Started once the frame that asked for it is drawn: the page asks as it appears, and
    // the history read on a worker, sharing a busy processor, held up the page's first frame.
    QMetaObject::invokeMethod(this, [this, basis] { start(basis); }, Qt::QueuedConnection);
    armDayChange();
}

void CabinetModel::start(const Basis& basis)
{
    const Reader read = m_read;
    const QList<BadgeState> states = basis.states;
    m_latest.start<std::optional<CabinetFacts>>(
        [read, states]() -> std::optional<CabinetFacts> {
            const std::optional<QList<DictationRecord>> records = readHistory(read);
            if (!records)
                return std::nullopt;
            return CabinetFacts::compute(*records, states, Clock::current().now(), Calendar());
        },
        [this](const std::optional<CabinetFacts>& facts) {
            if (facts)
                m_facts = *facts;
            m_loaded = true;
            Q_EMIT changed();
        });
}

// The pace and the "when" of the notes are counted from today: a new day recomputes them.
void CabinetModel::armDayChange()
{
    const Calendar calendar;
    const QDateTime now = Clock::current().now();
    const double seconds = std::max<double>(1, double(now.msecsTo(calendar.addDays(calendar.startOfDay(now), 1))) / 1000.0 + 1);
    m_nextDay.invalidate();
    m_nextDay = MainTimer::once(seconds, [this, life = m_life.token()] {
        if (!life.expired() && m_basis)
            refresh(m_basis->states, m_basis->words);
    });
}

CabinetFacts CabinetModel::computeNow(const Reader& read, const QList<BadgeState>& states)
{
    const std::optional<QList<DictationRecord>> records = readHistory(read);
    return CabinetFacts::compute(records.value_or(QList<DictationRecord>()), states, Clock::current().now(), Calendar());
}

} // namespace tovik
