#pragma once

#include "core/text/dictionary_import.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace tovik {

// How a list page's import of a file can end without a plan. `noResult` is a file that
// could not be opened or read from the disk at all.
enum class ImportFailure { noResult, tooLarge, unreadable, empty };

ImportFailure importFailure(DictionaryImport::Failure failure);

// The bytes of an import file: a file the file system says is over the limit is not
// read; any other is read up to the limit and one byte more, so a FIFO, a device or a
// growing file cannot make the read unbounded (the parser turns the extra byte into
// tooLarge). Runs off the main thread.
std::variant<QByteArray, ImportFailure> readImportFile(const QString& path);

} // namespace tovik
