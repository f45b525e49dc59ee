#pragma once

#include <QDir>

namespace tovik::render {

// "--render-home": the main window on its Home section in several dozen pinned states
// (the stage's cards, hovered and opened rows, the page's modals, a toast, narrower
// widths) over two sample users, a regular one and a new one, and the window's sample
// history; one PNG "home-<name>.png" per state, then one line. The user's own history and
// settings are never opened: the run works on in-memory stores and a throw-away settings
// suite.
void renderHome(const QDir& folder);

} // namespace tovik::render
