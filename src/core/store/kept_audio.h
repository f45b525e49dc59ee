#pragma once

#include "core/error.h"

#include <QString>
#include <functional>

namespace tovik::KeptAudio {

// The support folder's "audio" (kept dictation audio) and "failed-audio" (the retry
// queue's files) folders: the only places whose files the history may remove or copy.
QString audioFolder();
QString failedAudioFolder();

// The file the path names, with every link resolved, when that file exists and lies
// inside one of the two folders (themselves resolved); empty otherwise. A history file
// that is foreign or damaged must not make the program touch the user's other files.
QString resolvedOwnFile(const QString& path);

enum class Removal { removed, missing, refused };

// Removes the file a stored audio path names when it is one of ours. A path that names
// nothing is `missing`; a file anywhere else is left alone, logged and `refused`.
// Throws RemovalFailed when the file is ours but cannot be removed.
Removal remove(const QString& path);

// Removes the regular files of the two folders that nothing names: not one of `named`
// (the history's audio paths), nor, in "failed-audio", a retry sidecar's audio file or a
// sidecar itself. Links and other entries are left alone. The number of files removed.
// Only for the start, before any dictation writes a file whose row is still to come.
int removeUnnamed(const QStringList& named);

// The file system's removal, replaceable so that tests can make it fail. Returns the
// error text, empty on success.
using FileRemover = std::function<QString(const QString& path)>;
void setFileRemover(FileRemover remover); // none puts back the real one

class RemovalFailed final : public Error {
public:
    RemovalFailed(const QString& path, const QString& reason);
};

} // namespace tovik::KeptAudio
