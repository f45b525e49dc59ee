#include "platform/linux/desktop_motion_setting.h"

#include "platform/linux/x11_display.h"
#include "platform/motion/xsettings.h"

#include <QGuiApplication>

#include <gio/gio.h>

// Xlib's macros after every C++ and GLib header that could meet them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
    const std::shared_ptr<X11Display> x = display();
    if (!x)
        return std::nullopt;
    Display* d = x->get();
    QByteArray block;
    x->checked([&] {
        const QByteArray selection = "_XSETTINGS_S" + QByteArray::number(DefaultScreen(d));
        const Window owner = XGetSelectionOwner(d, XInternAtom(d, selection.constData(), False));
        if (owner == None)
            return;
        const Atom settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The manager's block is small; 64 KiB of it is far more than any holds.
        if (XGetWindowProperty(d, owner, settings, 0, 16384, False, settings, &type, &format, &count, &after, &data) == Success &&
            data) {
            if (type == settings && format == 8)
                block = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
            XFree(data);
        }
    });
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
