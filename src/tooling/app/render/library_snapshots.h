#pragma once

#include <QDateTime>
#include <QDir>
#include <QList>

#include "core/text/snippet.h"

namespace tovik::render {

// "--render-library": the whole main window on its Dictionary, Snippets and Style pages,
// once per forced state, over the sample history and sample lists in a throw-away
// settings store; one PNG per state, then one line.
void renderLibrary(const QDir& folder);

// The four sample snippets of the set, made relative to `now`.
QList<Snippet> librarySampleSnippets(const QDateTime& now);

// The file names the set writes, in order.
const QStringList& libraryRenderNames();

} // namespace tovik::render
