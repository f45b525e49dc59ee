#include "platform/linux/xkb_layout_source.h"

#include "platform/linux/x11_display.h"
#include "platform/linux/x11_keys.h"

#include <QByteArray>
#include <QList>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tovik::platform {

namespace {
// The five names of the property: rules, model, layouts, variants, options.
QList<QByteArray> rulesNames(Display* dpy)
{
    const Atom property = XInternAtom(dpy, "_XKB_RULES_NAMES", True);
    if (property == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), property, 0, 1024, False, XA_STRING, &type, &format,
                           &count, &after, &data)
            != Success
        || !data)
        return {};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count));
    XFree(data);
    return bytes.split('\0');
}
} // namespace

XkbLayoutSource::XkbLayoutSource(std::shared_ptr<X11Display> display)
    : m_display(std::move(display))
{
}

std::optional<QString> XkbLayoutSource::currentSourceId()
{
    if (!m_display)
        return std::nullopt;
    Display* dpy = m_display->get();
    const int group = x11::currentGroup(dpy);
    const QList<QByteArray> names = rulesNames(dpy);
    if (names.size() < 4)
        return std::nullopt;
    const QList<QByteArray> layouts = names[2].split(',');
    const QList<QByteArray> variants = names[3].split(',');
    if (group >= layouts.size() || layouts[group].isEmpty())
        return std::nullopt;
    QString id = QString::fromLatin1(layouts[group]);
    if (group < variants.size() && !variants[group].isEmpty())
        id += u'(' + QString::fromLatin1(variants[group]) + u')';
    return id + u'#' + QString::number(group);
}

QList<std::pair<quint32, QString>> XkbLayoutSource::shortcutKeys()
{
    QList<std::pair<quint32, QString>> keys;
    if (!m_display)
        return keys;
    Display* dpy = m_display->get();
    const int group = x11::currentGroup(dpy);
    for (quint32 keyCode = 8; keyCode < 256; ++keyCode) {
        const QString text = x11::textOfKeySym(x11::keySymOf(dpy, keyCode, group));
        if (!text.isEmpty())
            keys.append({keyCode, text});
    }
    return keys;
}

} // namespace tovik::platform
