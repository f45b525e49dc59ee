#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace tovik::components {

// The program's own pictures, drawn when first asked for: a lettered tile per app
// icon name of folder "AppIcons" and the soft colour fields "orvane", "violet", "ostrel"
// and "why" of folder "Art" behind the banners. A null image for any other folder or name.
QImage drawnArt(const QString& folder, const QString& name);

// The names drawnArt knows in a folder.
QStringList drawnArtNames(const QString& folder);

} // namespace tovik::components
