#include "desktop_accessibility.h"

#include "desktop_session.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <atspi/atspi.h>

namespace tovik::desktop {

namespace {

bool visitTree(AtspiAccessible* node, const std::function<bool(AtspiAccessible*)>& visit, int depth)
{
    if (visit(node))
        return true;
    if (depth > 40)
        return false;
    const int count = atspi_accessible_get_child_count(node, nullptr);
    for (int i = 0; i < count && i < 1000; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
        if (!child)
            continue;
        const bool done = visitTree(child, visit, depth + 1);
        g_object_unref(child);
        if (done)
            return true;
    }
    return false;
}

} // namespace

void walkApplication(qint64 pid, const std::function<bool(AtspiAccessible*)>& visit)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return;
    const int apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < apps; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!app)
            continue;
        bool done = false;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(pid)) {
            atspi_accessible_clear_cache(app);
            done = visitTree(app, visit, 0);
        }
        g_object_unref(app);
        if (done)
            break;
    }
    g_object_unref(desktop);
}

QString nameOf(AtspiAccessible* node)
{
    gchar* name = atspi_accessible_get_name(node, nullptr);
    const QString out = name ? QString::fromUtf8(name) : QString();
    g_free(name);
    return out;
}

std::optional<QRect> shownOnScreen(qint64 pid, const QString& name)
{
    std::optional<QRect> found;
    walkApplication(pid, [&](AtspiAccessible* node) {
        if (nameOf(node) != name)
            return false;
        AtspiComponent* component = atspi_accessible_get_component_iface(node);
        if (!component)
            return false;
        AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        g_object_unref(component);
        if (r && r->width > 0 && r->height > 0 && r->x >= 0 && r->y >= 0)
            found = QRect(r->x, r->y, r->width, r->height);
        g_free(r);
        return found.has_value();
    });
    return found;
}

std::optional<QRect> buttonOnScreen(qint64 pid, const QString& name)
{
    std::optional<QRect> found;
    walkApplication(pid, [&](AtspiAccessible* node) {
        if (atspi_accessible_get_role(node, nullptr) != ATSPI_ROLE_PUSH_BUTTON || nameOf(node) != name)
            return false;
        AtspiComponent* component = atspi_accessible_get_component_iface(node);
        if (!component)
            return false;
        AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        g_object_unref(component);
        if (r && r->width > 0 && r->height > 0)
            found = QRect(r->x, r->y, r->width, r->height);
        g_free(r);
        return found.has_value();
    });
    return found;
}

std::string shownElements(qint64 pid)
{
    QStringList lines;
    walkApplication(pid, [&](AtspiAccessible* node) {
        const QString name = nameOf(node);
        const AtspiRole role = atspi_accessible_get_role(node, nullptr);
        if (name.isEmpty() && role != ATSPI_ROLE_PUSH_BUTTON)
            return false;
        QString where;
        if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
            if (AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
                where = QStringLiteral(" at %1,%2 %3x%4").arg(r->x).arg(r->y).arg(r->width).arg(r->height);
                g_free(r);
            }
            g_object_unref(component);
        }
        lines.append(QString::number(int(role)) + QStringLiteral(" \"") + name + u'"' + where);
        return false;
    });
    return lines.join(u'\n').toStdString();
}

bool showsNamed(qint64 pid, const QString& name)
{
    bool found = false;
    walkApplication(pid, [&](AtspiAccessible* node) { return found = nameOf(node) == name; });
    return found;
}

namespace {

QStringList textsWithRole(qint64 pid, AtspiRole role)
{
    QStringList out;
    walkApplication(pid, [&](AtspiAccessible* node) {
        if (atspi_accessible_get_role(node, nullptr) != role)
            return false;
        if (AtspiText* text = atspi_accessible_get_text_iface(node)) {
            gchar* content = atspi_text_get_text(text, 0, -1, nullptr);
            if (content)
                out.append(QString::fromUtf8(content));
            g_free(content);
            g_object_unref(text);
        }
        return false;
    });
    return out;
}

} // namespace

QStringList textsOf(qint64 pid)
{
    return textsWithRole(pid, ATSPI_ROLE_TEXT);
}

QStringList paragraphTextsOf(qint64 pid)
{
    return textsWithRole(pid, ATSPI_ROLE_PARAGRAPH);
}

QStringList namesContaining(qint64 pid, const QString& text)
{
    QStringList out;
    walkApplication(pid, [&](AtspiAccessible* node) {
        const QString name = nameOf(node);
        if (name.contains(text))
            out.append(name);
        return false;
    });
    return out;
}

Pointer::Pointer()
    : m_dpy(XOpenDisplay(nullptr))
{
}

Pointer::~Pointer()
{
    if (m_dpy)
        XCloseDisplay(m_dpy);
}

void Pointer::moveTo(QPoint at)
{
    XTestFakeMotionEvent(m_dpy, -1, at.x(), at.y(), CurrentTime);
    XFlush(m_dpy);
}

void Pointer::glideTo(QPoint at)
{
    for (int dx : {12, 8, 4, 0}) {
        moveTo(at - QPoint(dx, 0));
        pause(0.05);
    }
}

void Pointer::click()
{
    XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
    XFlush(m_dpy);
    pause(0.08);
    XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
    XFlush(m_dpy);
}

void Pointer::scrollDown()
{
    // X11 reports a wheel notch as a press and release of button 5.
    XTestFakeButtonEvent(m_dpy, 5, True, CurrentTime);
    XTestFakeButtonEvent(m_dpy, 5, False, CurrentTime);
    XFlush(m_dpy);
    pause(0.05);
}

} // namespace tovik::desktop
