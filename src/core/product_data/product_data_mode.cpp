#include "core/product_data/product_data_mode.h"

#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"

#include <QRegularExpression>
#include <QUuid>

namespace tovik {

using namespace Qt::StringLiterals;

const QList<ProductDataMode>& ProductDataModes::allCases()
{
    static const QList<ProductDataMode> cases{ProductDataMode::full, ProductDataMode::anonymized, ProductDataMode::off};
    return cases;
}

QString ProductDataModes::rawValue(ProductDataMode mode)
{
    switch (mode) {
    case ProductDataMode::full:
        return u"full"_s;
    case ProductDataMode::anonymized:
        return u"anonymized"_s;
    case ProductDataMode::off:
        return u"off"_s;
    }
    return u"full"_s;
}

std::optional<ProductDataMode> ProductDataModes::fromRawValue(const QString& text)
{
    for (ProductDataMode mode : allCases())
        if (rawValue(mode) == text)
            return mode;
    return std::nullopt;
}

namespace {

bool isUUIDText(const QString& text)
{
    static const QRegularExpression form(
        u"^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"_s);
    return form.match(text).hasMatch();
}

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

ProductDataMode TovikSettings::productDataMode()
{
    const auto stored = defaults().string(SettingKeys::productDataMode);
    if (!stored)
        return ProductDataMode::off;
    return ProductDataModes::fromRawValue(*stored).value_or(ProductDataMode::off);
}

void TovikSettings::setProductDataMode(ProductDataMode mode)
{
    defaults().setString(SettingKeys::productDataMode, ProductDataModes::rawValue(mode));
}

QStringList TovikSettings::productDataModeKeys()
{
    return {SettingKeys::productDataMode};
}

QString TovikSettings::productInstallID()
{
    const auto stored = defaults().string(SettingKeys::productInstallID);
    if (stored && isUUIDText(*stored))
        return *stored;
    return renewProductInstallID();
}

QString TovikSettings::renewProductInstallID()
{
    const QString id = newIdentifier();
    defaults().setString(SettingKeys::productInstallID, id);
    return id;
}

} // namespace tovik
