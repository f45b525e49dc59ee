#include "app/product_data/product_data_meta.h"

#include "core/product_data/product_data_mode.h"
#include "core/settings/tovik_settings.h"
#include "core/text/text_settings.h"

#include <QLocale>
#include <QSysInfo>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

QString flag(bool on)
{
    return on ? u"true"_s : u"false"_s;
}

std::optional<QString> defined(const char* value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

QString ProductDataMeta::appVersion(const std::optional<QString>& version, const std::optional<QString>& build)
{
    QString text = version.value_or(u"dev"_s);
    if (build)
        text += u" ("_s + *build + u')';
    return text;
}

QString ProductDataMeta::osVersion(const QString& productType, const QString& productVersion)
{
    const QStringList parts = productVersion.split(u'.');
    return productType + u' ' + parts.mid(0, 2).join(u'.');
}

QMap<QString, QString> ProductDataMeta::meta()
{
#ifdef TOVIK_VERSION
    const auto version = defined(TOVIK_VERSION);
#else
    const std::optional<QString> version;
#endif
#ifdef TOVIK_BUILD_NUMBER
    const auto build = defined(TOVIK_BUILD_NUMBER);
#else
    const std::optional<QString> build;
#endif
    return {
        {u"install_id"_s, TovikSettings::productInstallID()},
        {u"mode"_s, ProductDataModes::rawValue(TovikSettings::productDataMode())},
        {u"app_version"_s, appVersion(version, build)},
        {u"os"_s, osVersion(QSysInfo::productType(), QSysInfo::productVersion())},
        {u"locale"_s, QLocale().name()},
    };
}

QMap<QString, QString> ProductDataMeta::settingsSnapshot()
{
    return {
        {u"context_awareness"_s, flag(TovikSettings::contextAwareness())},
        {u"read_screen"_s, flag(TovikSettings::readScreen())},
        {u"notice_corrections"_s, flag(TovikSettings::noticeCorrections())},
        {u"history_days"_s, QString::number(TovikSettings::historyDays())},
        {u"keep_audio"_s, flag(TovikSettings::keepAudio())},
        {u"command_mode"_s, flag(TovikSettings::commandModeEnabled())},
        {u"trigger"_s, TovikSettings::triggerKey() == TriggerKey::rightOption ? u"rightOption"_s : u"fn"_s},
        {u"dictionary_words"_s, QString::number(TovikSettings::dictionary().size())},
        {u"snippets"_s, QString::number(TovikSettings::snippets().size())},
        {u"sounds"_s, flag(TovikSettings::soundsEnabled())},
    };
}

} // namespace tovik
