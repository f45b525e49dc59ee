#pragma once

#include <QDir>

namespace tovik::render {

// "--render-library": the whole main window on its Dictionary, Snippets and Style pages,
// once per forced state, over the sample history and sample lists in a throw-away
// settings store; one PNG per state, then one line.
void renderLibrary(const QDir& folder);

// The file names the set writes, in order.
const QStringList& libraryRenderNames();

} // namespace tovik::render
