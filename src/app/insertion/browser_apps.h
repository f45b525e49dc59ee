#pragma once

#include <QSet>
#include <QString>

namespace tovik::BrowserApps {

// Applications built on Electron, and Chromium browsers: macOS bundle identifiers and,
// beside them, the WM_CLASS names and desktop-file ids of the same applications on Linux.
// Exact matches.
const QSet<QString>& electronBundles();
const QSet<QString>& chromiumBundles();
// Electron or Chromium.
bool isBrowserLike(const QString& bundleID);

} // namespace tovik::BrowserApps
