#pragma once

#include <QDir>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace tovik::render {

// "--render-widths": nine pages of the main window at five window sizes, from a wide
// desktop window down to a small one (45 files, "<page>-<width>.png").
struct WidthSnapshots {
    // The window sizes in points, widest first.
    static const std::vector<QSizeF>& sizes();
    // The page names in the order drawn.
    static const QStringList& pages();
    // The file names (without ".png") the set writes for a TOVIK_RENDER_ONLY value.
    static QStringList fileNames(const QString& only);
    static void render(const QDir& folder);
};

} // namespace tovik::render
