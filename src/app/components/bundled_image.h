#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::components {

// Images of the program's own folders ("AppIcons", "Art"), read at most once per
// folder and name for the life of the process. A name or folder that could leave its
// folder ("/", "\", "..") is refused, and the current folder is never searched.
namespace BundledImage {

// The image N.E of folder F: from the first search folder holding F/N.E, else from the
// program's drawn art; none when neither has it (nothing is kept, so a later call tries again).
std::optional<QImage> load(const QString& name, const QString& ext, const QString& folder);
// The same image for a caller that keeps only what it makes from it (a banner's wash of a
// photograph): the kept one if there is one, else read afresh and not kept.
std::optional<QImage> read(const QString& name, const QString& ext, const QString& folder);

// Where image files are looked for, first to last: the "images" folder beside the program.
QStringList searchFolders();
void setSearchFolders(const QStringList& folders);

// True for a plain file or folder name: not empty, no separator, no "..", no NUL.
bool isPlainName(const QString& name);

} // namespace BundledImage

} // namespace tovik::components
