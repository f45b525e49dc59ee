#include "core/seals/moment.h"

#include <QJsonArray>
#include <string_view>
#include <utility>

#include "core/settings/json_number.h"
#include "core/text/reference_date.h"

namespace tovik {

namespace {

template <class... Fns>
struct Overloaded : Fns... {
    using Fns::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Fns>
Overloaded(Fns...) -> Overloaded<Fns...>;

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
        ids.append(id.toString());
    }
    // A seals moment without any seal has nothing to show.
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

} // namespace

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
        {u"book", [](const QJsonObject& o) { return readInteger(o, u"words", &Moment::book); }},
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
