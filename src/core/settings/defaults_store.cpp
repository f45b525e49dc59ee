#include "core/settings/defaults_store.h"

#include <QDir>
#include <QJsonArray>
#include <cmath>
#include <limits>

#include "core/brand/brand.h"
#include "core/concurrency/serial_queue.h"
#include "core/settings/defaults_domain.h"

namespace tovik {

namespace {

const QString dataKey = QStringLiteral("$data");

QString configHome()
{
    // The XDG rules: a relative value is invalid and ignored.
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QStringLiteral("/.config");
}

qint64 truncatedInteger(double value)
{
    constexpr double limit = 9.2233720368547748e18; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

} // namespace

DefaultsStore::DefaultsStore(QString name, bool standard)
    : m_name(std::move(name))
    , m_standard(standard)
    , m_domain(detail::DefaultsDomain::at(folder() + QLatin1Char('/') + m_name + QStringLiteral(".json")))
{
}

namespace {

SerialQueue& writeQueue()
{
    static SerialQueue queue(QStringLiteral("settings writes"));
    return queue;
}

} // namespace

void DefaultsStore::writeLater(std::function<void()> write)
{
    writeQueue().async(std::move(write));
}

void DefaultsStore::waitForWrites()
{
    writeQueue().sync([] {});
}

DefaultsStore DefaultsStore::standard()
{
    return DefaultsStore(standardDomainName(), true);
}

std::optional<DefaultsStore> DefaultsStore::named(const QString& name)
{
    if (!acceptsName(name))
        return std::nullopt;
    return DefaultsStore(name, false);
}

bool DefaultsStore::acceptsName(const QString& name)
{
    // The name becomes a file name inside the settings folder and must stay there.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QStringLiteral(".."))
           && !name.contains(QChar(0));
}

void DefaultsStore::removePersistentDomain(const QString& name)
{
    if (auto store = named(name))
        store->removePersistentDomain();
}

QString DefaultsStore::standardDomainName()
{
    return Brand::bundleID();
}

QString DefaultsStore::folder()
{
    return configHome() + QLatin1Char('/') + Brand::name();
}

QJsonValue DefaultsStore::object(const QString& key) const
{
    return m_domain->value(key);
}

bool DefaultsStore::contains(const QString& key) const
{
    return !object(key).isUndefined();
}

std::optional<QString> DefaultsStore::string(const QString& key) const
{
    const auto value = object(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool DefaultsStore::boolean(const QString& key) const
{
    const auto value = object(key);
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0.0;
    return false;
}

qint64 DefaultsStore::integer(const QString& key) const
{
    const auto value = object(key);
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (!value.isDouble())
        return 0;
    // Whole numbers keep their exact 64-bit value; fractions are cut toward zero.
    const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min())
        return exact;
    return truncatedInteger(value.toDouble());
}

std::optional<QStringList> DefaultsStore::stringArray(const QString& key) const
{
    const auto value = object(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const auto& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QJsonObject> DefaultsStore::dictionary(const QString& key) const
{
    const auto value = object(key);
    if (!value.isObject() || dataFromValue(value))
        return std::nullopt;
    return value.toObject();
}

std::optional<QByteArray> DefaultsStore::data(const QString& key) const
{
    return dataFromValue(object(key));
}

void DefaultsStore::setObject(const QString& key, const QJsonValue& value) const
{
    m_domain->setValue(key, value);
}

void DefaultsStore::setString(const QString& key, const QString& value) const
{
    setObject(key, value);
}

void DefaultsStore::setBool(const QString& key, bool value) const
{
    setObject(key, value);
}

void DefaultsStore::setInteger(const QString& key, qint64 value) const
{
    setObject(key, value);
}

void DefaultsStore::setDouble(const QString& key, double value) const
{
    setObject(key, value);
}

void DefaultsStore::setStringArray(const QString& key, const QStringList& value) const
{
    setObject(key, QJsonArray::fromStringList(value));
}

void DefaultsStore::setDictionary(const QString& key, const QJsonObject& value) const
{
    setObject(key, value);
}

void DefaultsStore::setData(const QString& key, const QByteArray& value) const
{
    setObject(key, dataValue(value));
}

void DefaultsStore::remove(const QString& key) const
{
    setObject(key, QJsonValue::Undefined);
}

void DefaultsStore::removePersistentDomain() const
{
    m_domain->removeAll();
}

QJsonValue DefaultsStore::dataValue(const QByteArray& bytes)
{
    return QJsonObject{{dataKey, QString::fromLatin1(bytes.toBase64())}};
}

std::optional<QByteArray> DefaultsStore::dataFromValue(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const auto object = value.toObject();
    const auto encoded = object.value(dataKey);
    if (object.size() != 1 || !encoded.isString())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(encoded.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *std::move(decoded);
}

} // namespace tovik
