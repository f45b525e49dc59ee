#include "core/seals/celebration_ledger.h"

#include "core/overloaded.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "core/settings/json_number.h"
#include "core/text/reference_date.h"

namespace tovik {

namespace {

void insertIfSet(QJsonObject& object, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        object.insert(key, *value);
}

QStringList stringsOrEmpty(const QJsonValue& value)
{
    QStringList strings;
    for (const auto& element : value.toArray()) {
        if (!element.isString())
            return {};
        strings.append(element.toString());
    }
    return strings;
}

} // namespace

void CelebrationLedger::celebrated(const Moment& moment, const Calendar& calendar)
{
    std::visit(Overloaded{
                   [&](const Moment::ProfileMoved& m) { profileWords = std::max(m.words, profileWords.value_or(0)); },
                   [&](const Moment::Book& m) { words = std::max(m.words, words.value_or(0)); },
                   [](const Moment::Seals&) {},
                   [&](const Moment::Wrapped& m) {
                       const QString id = Celebrations::monthID(m.month, calendar);
                       if (months.contains(id))
                           return;
                       months.append(id);
                       // The twelve most recent are enough to know which recaps were shown.
                       if (months.size() > 12)
                           months = months.mid(months.size() - 12);
                   },
                   [&](const Moment::Update& m) { update = m.build; },
                   [&](const Moment::ProfileReady&) { profile = true; },
               },
               moment.value);
}

QJsonObject toJson(const CelebrationLedger& ledger)
{
    QJsonObject object{
        {QStringLiteral("profile"), ledger.profile},
        {QStringLiteral("months"), QJsonArray::fromStringList(ledger.months)},
        {QStringLiteral("queue"), toJson(ledger.queue)},
    };
    insertIfSet(object, QStringLiteral("words"), ledger.words);
    insertIfSet(object, QStringLiteral("profileWords"), ledger.profileWords);
    insertIfSet(object, QStringLiteral("update"), ledger.update);
    return object;
}

CelebrationLedger celebrationLedgerFromJson(const QJsonObject& object)
{
    CelebrationLedger ledger;
    ledger.words = jsonInteger(object.value(QStringLiteral("words")));
    ledger.profile = object.value(QStringLiteral("profile")).toBool(false);
    ledger.profileWords = jsonInteger(object.value(QStringLiteral("profileWords")));
    ledger.months = stringsOrEmpty(object.value(QStringLiteral("months")));
    ledger.update = jsonInteger(object.value(QStringLiteral("update")));
    ledger.queue = momentQueueFromJson(object.value(QStringLiteral("queue")).toObject());
    return ledger;
}

QByteArray encodeCelebrationLedger(const CelebrationLedger& ledger)
{
    return QJsonDocument(toJson(ledger)).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> tryEncodeCelebrationLedger(const CelebrationLedger& ledger)
{
    const auto writable = [](const QDateTime& date) {
        return date.isValid() && dateFromReferenceSeconds(secondsSinceReferenceDate(date)).has_value();
    };
    if (ledger.queue.lastShown && !writable(*ledger.queue.lastShown))
        return std::nullopt;
    for (const Moment& moment : ledger.queue.waiting)
        if (const auto* wrapped = std::get_if<Moment::Wrapped>(&moment.value); wrapped && !writable(wrapped->month))
            return std::nullopt;
    return encodeCelebrationLedger(ledger);
}

std::optional<CelebrationLedger> decodeCelebrationLedger(const QByteArray& data)
{
    const auto document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    return celebrationLedgerFromJson(document.object());
}

} // namespace tovik
