#pragma once

#include "app/main_window/main_section.h"
#include "app/main_window/window_requests.h"

#include <QString>
#include <optional>
#include <variant>

namespace tovik {

// A tab of a page, by its title ("Seals", "Your voice"): the page shows it on arrival.
struct PageTab {
    QString title;
    bool operator==(const PageTab&) const = default;
};

// The settings panel over the page, at one of its pages, with a modal of its own open.
struct SettingsRoute {
    SettingsPage page = SettingsPage::general;
    std::optional<SettingsModal> modal;
    bool operator==(const SettingsRoute&) const = default;
};

// The invite sheet over the page.
struct InviteRoute {
    bool operator==(const InviteRoute&) const = default;
};

// What to open on arrival: something of the page (a tab, a library editor), or a panel
// over it (settings, the invite sheet).
using RouteTarget = std::variant<PageTab, LibraryRequest, SettingsRoute, InviteRoute>;

// Where the main window is: a section, and what to open there. Every way into the window
// (the sidebar, the shell's menus and links, one page sending the user to another) goes
// through one value of it; a page reads its own target and leaves the others alone.
struct Route {
    MainSection section = MainSection::home;
    std::optional<RouteTarget> target;

    template <class T>
    const T* targetAs() const
    {
        return target ? std::get_if<T>(&*target) : nullptr;
    }
    // The title of the tab asked for, if any.
    std::optional<QString> tab() const
    {
        const PageTab* tab = targetAs<PageTab>();
        return tab ? std::optional<QString>(tab->title) : std::nullopt;
    }
    const SettingsRoute* settings() const { return targetAs<SettingsRoute>(); }
    bool invite() const { return targetAs<InviteRoute>() != nullptr; }
    // Whether the target is a panel over the page rather than something on it.
    bool overPage() const { return settings() || invite(); }

    bool operator==(const Route&) const = default;
};

} // namespace tovik
