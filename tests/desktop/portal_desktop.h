#pragma once

// What the desktop tests and benchmarks on GNOME and KDE Plasma share: the first key mutter
// needs, reading another program's fields through accessibility as a screen reader does, and
// the portal's consent given in its dialog.

#include "desktop_run.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <atspi/atspi.h>
#include <functional>
#include <optional>

namespace tovik::desktop {

bool onGnome();

// The portal's backend gets the session's display (so that it can ask the user) and the
// accessibility bus is switched on, as a user's session has them.
void readyForThePortal();

// Until a first key mutter's seat has no keyboard and no window is active: a Shift tap through
// its own remote desktop (no consent on its private API), its session kept for the run.
// Nothing on other desktops. Returns what went wrong, empty when nothing did.
QString tapShift();
// Any key tapped the same way (an evdev key code).
QString tapKey(uint code);
// Keys pressed in order and let go in the reverse order, as a hand presses a shortcut.
QString tapChord(const QList<uint>& codes);

// The portal's consent, as the user gives it once: the desktop's dialog asks to let a program
// use the keyboard ("Allow Remote Interaction" where it offers the choice, then "Share"; KDE's
// "Allow").
// Returns what went wrong, empty once the dialog was answered.
QString giveConsent();

// What a screen reader reads of another program: the texts of its line edits and text views,
// and whether one of its windows is the active one.
struct Reader {
    static QStringList texts(qint64 pid)
    {
        QStringList out;
        visit(pid, [&](AtspiAccessible* node) {
            const AtspiRole role = atspi_accessible_get_role(node, nullptr);
            if (role != ATSPI_ROLE_ENTRY && role != ATSPI_ROLE_TEXT && role != ATSPI_ROLE_PASSWORD_TEXT)
                return;
            if (AtspiText* text = atspi_accessible_get_text_iface(node)) {
                gchar* content = atspi_text_get_text(text, 0, -1, nullptr);
                out.append(QString::fromUtf8(content ? content : ""));
                g_free(content);
                g_object_unref(text);
            }
        });
        return out;
    }

    // The text of its field that holds the keyboard focus; where none says so, the longest.
    static QString focused(qint64 pid)
    {
        std::optional<QString> found;
        visit(pid, [&](AtspiAccessible* node) {
            const AtspiRole role = atspi_accessible_get_role(node, nullptr);
            if (found || (role != ATSPI_ROLE_ENTRY && role != ATSPI_ROLE_TEXT))
                return;
            AtspiStateSet* states = atspi_accessible_get_state_set(node);
            const bool focus = states && atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
            if (states)
                g_object_unref(states);
            if (!focus)
                return;
            if (AtspiText* text = atspi_accessible_get_text_iface(node)) {
                gchar* content = atspi_text_get_text(text, 0, -1, nullptr);
                found = QString::fromUtf8(content ? content : "");
                g_free(content);
                g_object_unref(text);
            }
        });
        return found.value_or(longest(pid));
    }

    // The longest of them: an editor's document, or its one line edit.
    static QString longest(qint64 pid)
    {
        QStringList all = texts(pid);
        std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return all.value(0);
    }

    static bool active(qint64 pid)
    {
        bool found = false;
        AtspiAccessible* app = application(pid);
        const int windows = app ? atspi_accessible_get_child_count(app, nullptr) : 0;
        for (int i = 0; i < windows && !found; ++i) {
            AtspiAccessible* window = atspi_accessible_get_child_at_index(app, i, nullptr);
            if (!window)
                continue;
            AtspiStateSet* states = atspi_accessible_get_state_set(window);
            found = states && atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
            if (states)
                g_object_unref(states);
            g_object_unref(window);
        }
        if (app)
            g_object_unref(app);
        return found;
    }

private:
    static AtspiAccessible* application(qint64 pid)
    {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        AtspiAccessible* found = nullptr;
        const int apps = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
        for (int i = 0; i < apps && !found; ++i) {
            AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (app && atspi_accessible_get_process_id(app, nullptr) == guint(pid)) {
                atspi_accessible_clear_cache(app);
                found = app;
            } else if (app) {
                g_object_unref(app);
            }
        }
        if (desktop)
            g_object_unref(desktop);
        return found;
    }

public:
    // Every element of the process's application, depth first.
    static void visit(qint64 pid, const std::function<void(AtspiAccessible*)>& each)
    {
        const std::function<void(AtspiAccessible*, int)> walk = [&](AtspiAccessible* node, int depth) {
            each(node);
            const int count = depth < 40 ? atspi_accessible_get_child_count(node, nullptr) : 0;
            for (int i = 0; i < count && i < 1000; ++i)
                if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
                    walk(child, depth + 1);
                    g_object_unref(child);
                }
        };
        if (AtspiAccessible* app = application(pid)) {
            walk(app, 0);
            g_object_unref(app);
        }
    }
};


} // namespace tovik::desktop
