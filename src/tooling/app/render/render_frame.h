#pragma once

#include <QDir>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

#include "ui/view/view.h"

namespace tovik::render {

// The light or dark look of every render, from TOVIK_APPEARANCE: "day" light, "night"
// dark (any case); anything else leaves the view's scheme to its environment.
ui::View renderAppearance(ui::View view);

// Makes the application's fonts available to a render run outside an installed copy:
// unless "Satoshi-Regular" exists already, every .otf and .ttf file of "Resources/Fonts"
// under the current folder is registered for this process. Errors are ignored.
void registerRenderFonts();

// One render written as a PNG: the view in a frame of `size` points (none: its ideal
// size), drawn at `scale` with isSnapshot set and the render appearance applied. A file
// that cannot be drawn or written is skipped without a word.
struct WriteOptions {
    std::optional<QSizeF> size;
    double scale = 1;
    bool applyAppearance = true;
};
// A file of the given name in this run's own private temporary folder (removed when the
// program ends): sample recordings that render sets point their histories at.
QString renderScratchFile(const QString& name);

// The line a set ends with: "Wrote " + what + " to " + the folder's path, on standard output,
// that line alone, as scripts read it. What the set drew over, a note for the reader, goes to standard error.
void wroteTo(const QString& what, const QDir& folder, const QString& over = {});
bool writePng(const ui::View& view, const QString& name, const QDir& folder, const WriteOptions& options = {});

// While one is set, a render is laid out as a live window would lay it out (no still picture's
// stand-ins) and handed to it by name, and nothing is drawn or written (a check that walks every screen the sets show). None: unset.
using RenderInspector = std::function<void(const QString& name, const ui::Placed& root)>;
void setRenderInspector(RenderInspector inspector);

// The output folder after a switch, resolved against the current folder and created
// with its parents (a failure is ignored: the writes then fail one by one).
QDir outputFolder(const QString& argument);

} // namespace tovik::render
