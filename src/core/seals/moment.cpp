#include "core/seals/moment.h"

#include "core/overloaded.h"

#include <QJsonArray>
#include <string_view>
#include <utility>

#include "core/settings/json_number.h"
#include "core/text/reference_date.h"

namespace tovik {

namespace {

QString key(const char16_t* name)
{
    return QString::fromUtf16(name);
}

std::optional<Moment> readSeals(const QJsonObject& object)
{
    const auto value = object.value(key(u"seals"));
    if (!value.isArray())
        return std::nullopt;
    QStringList ids;
    for (const auto& id : value.toArray()) {
        if (!id.isString())
            return std::nullopt;
        // A seal a later catalogue no longer holds is left out.
        if (Badges::badge(id.toString()))
            ids.append(id.toString());
    }
    // A seals moment without any known seal has nothing to show.
    if (ids.isEmpty())
        return std::nullopt;
    return Moment::seals(ids);
}

std::optional<Moment> readWrapped(const QJsonObject& object)
{
    const auto month = referenceDateFromJson(object.value(key(u"month")));
    const auto words = jsonInteger(object.value(key(u"words")));
    const auto days = jsonInteger(object.value(key(u"days")));
    if (!month || !words || !days)
        return std::nullopt;
    return Moment::wrapped(*month, *words, *days);
}

template <class Make>
std::optional<Moment> readInteger(const QJsonObject& object, const char16_t* name, Make make)
{
    const auto number = jsonInteger(object.value(key(name)));
    if (!number)
        return std::nullopt;
    return make(*number);
}

std::optional<Moment> readBook(const QJsonObject& object)
{
    const auto words = jsonInteger(object.value(key(u"words")));
    if (!words)
        return std::nullopt;
    // Only a book of the shelf can be shown.
    const Moment moment = Moment::book(*words);
    if (!std::get<Moment::Book>(moment.value).milestone())
        return std::nullopt;
    return moment;
}

} // namespace

std::optional<Milestone> Moment::Book::milestone() const
{
    for (const Milestone& book : Milestones::shelf())
        if (book.words == words)
            return book;
    return std::nullopt;
}

QList<Badge> Moment::Seals::badges() const
{
    QList<Badge> list;
    for (const QString& id : ids)
        if (const auto seal = Badges::badge(id))
            list.append(*seal);
    return list;
}

Moment Moment::seals(const QList<Badge>& badges)
{
    QStringList ids;
    for (const Badge& seal : badges)
        ids.append(seal.id);
    return seals(ids);
}

bool Moment::sameKind(const Moment& other) const
{
    if (kind() != other.kind())
        return false;
    if (kind() == MomentKind::wrapped)
        return std::get<Wrapped>(value).month == std::get<Wrapped>(other.value).month;
    return true;
}

bool Moment::isOn(bool celebrations, SealMoments sealMoments) const
{
    if (kind() == MomentKind::seals)
        return sealMoments != SealMoments::off;
    return celebrations;
}

QString Celebrations::monthID(const QDateTime& date, const Calendar& calendar)
{
    const Calendar::Fields f = calendar.fields(date);
    return QString::asprintf("%04d-%02d", f.year, f.month);
}

QJsonObject toJson(const Moment& moment)
{
    return std::visit(
        Overloaded{
            [](const Moment::ProfileMoved& m) {
                return QJsonObject{{key(u"kind"), key(u"profileMoved")}, {key(u"words"), m.words}};
            },
            [](const Moment::Book& m) {
                return QJsonObject{{key(u"kind"), key(u"book")}, {key(u"words"), m.words}};
            },
            [](const Moment::Seals& m) {
                return QJsonObject{{key(u"kind"), key(u"seals")}, {key(u"seals"), QJsonArray::fromStringList(m.ids)}};
            },
            [](const Moment::Wrapped& m) {
                return QJsonObject{{key(u"kind"), key(u"wrapped")},
                                   {key(u"month"), secondsSinceReferenceDate(m.month)},
                                   {key(u"words"), m.words},
                                   {key(u"days"), m.days}};
            },
            [](const Moment::Update& m) {
                return QJsonObject{{key(u"kind"), key(u"update")}, {key(u"build"), m.build}};
            },
            [](const Moment::ProfileReady&) { return QJsonObject{{key(u"kind"), key(u"profile")}}; },
        },
        moment.value);
}

std::optional<Moment> momentFromJson(const QJsonObject& object)
{
    using Reader = std::optional<Moment> (*)(const QJsonObject&);
    static constexpr std::pair<std::u16string_view, Reader> readers[] = {
        {u"profile", [](const QJsonObject&) -> std::optional<Moment> { return Moment::profileReady(); }},
        {u"profileMoved", [](const QJsonObject& o) { return readInteger(o, u"words", &Moment::profileMoved); }},
        {u"book", &readBook},
        {u"seals", &readSeals},
        {u"wrapped", &readWrapped},
        {u"update", [](const QJsonObject& o) { return readInteger(o, u"build", &Moment::update); }},
    };
    const auto kind = object.value(key(u"kind"));
    if (!kind.isString())
        return std::nullopt;
    const QString name = kind.toString();
    for (const auto& [kindName, read] : readers)
        if (QStringView(kindName) == name)
            return read(object);
    return std::nullopt;
}

} // namespace tovik
