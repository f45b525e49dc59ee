#include "platform/linux/desktop_motion_setting.h"

#include "platform/linux/x11_display.h"
#include "platform/linux/xsettings_watch.h"
#include "platform/motion/xsettings.h"

#include <QGuiApplication>

#include <gio/gio.h>

namespace tovik::platform {

namespace {

std::shared_ptr<X11Display> display()
{
    // Its own connection: the reading must work before and without Qt's.
    static const std::shared_ptr<X11Display> shared = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : X11Display::open();
    return shared;
}

} // namespace

MotionSetting& MotionSetting::system()
{
    static DesktopMotionSetting setting;
    return setting;
}

bool DesktopMotionSetting::reduceMotion() const
{
    if (const std::optional<bool> env = fromEnvironment())
        return *env;
    if (const std::optional<bool> x = fromXSettings())
        return *x;
    return fromSettingsStore().value_or(false);
}

std::optional<bool> DesktopMotionSetting::fromEnvironment()
{
    const QString value = qEnvironmentVariable("TOVIK_REDUCE_MOTION");
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<bool> DesktopMotionSetting::fromXSettings()
{
    // Asked at each show of a card and each frame of the pill's shape: kept from the server's
    // reports, never fetched for the asking.
    static const std::unique_ptr<XSettingsWatch> watch = XSettingsWatch::start(display());
    const std::shared_ptr<X11Display> x = display();
    const QByteArray block = watch ? watch->block() : x ? XSettingsWatch::ask(*x) : QByteArray();
    const std::optional<int> animations = xsettingsInteger(block, "Gtk/EnableAnimations");
    if (!animations)
        return std::nullopt;
    return *animations == 0;
}

std::optional<bool> DesktopMotionSetting::fromSettingsStore()
{
    // Looked up first: GSettings ends the process for a schema that is not installed.
    static const char* schemaId = "org.gnome.desktop.interface";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return std::nullopt;
    const bool hasKey = g_settings_schema_has_key(schema, "enable-animations");
    g_settings_schema_unref(schema);
    if (!hasKey)
        return std::nullopt;
    static GSettings* settings = g_settings_new(schemaId);
    return !g_settings_get_boolean(settings, "enable-animations");
}

} // namespace tovik::platform
