#pragma once

#include <QDir>

namespace tovik::render {

// "--render-foundation": the shared pieces of the main window in fixed states over the
// sample history (the sidebar and its checklist, the scaffold demo, the problem report and
// feedback modals, the confirmation card, the generic modal card and the toast), one
// 1440 × 900 PNG each; then one line.
void renderFoundation(const QDir& folder);

} // namespace tovik::render
