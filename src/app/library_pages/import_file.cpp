#include "app/library_pages/import_file.h"

#include <QFileInfo>

namespace tovik {

ImportFailure importFailure(DictionaryImport::Failure failure)
{
    switch (failure) {
    case DictionaryImport::Failure::tooLarge:
        return ImportFailure::tooLarge;
    case DictionaryImport::Failure::unreadable:
        return ImportFailure::unreadable;
    case DictionaryImport::Failure::empty:
        return ImportFailure::empty;
    }
    return ImportFailure::unreadable;
}

std::variant<QByteArray, ImportFailure> readImportFile(const QString& path)
{
    const QFileInfo info(path);
    // Only a regular file's size means anything; a pipe or a device reads as 0.
    if (info.isFile() && info.size() > DictionaryImport::maxBytes)
        return ImportFailure::tooLarge;
    auto read = DictionaryImport::readFile(path);
    if (std::holds_alternative<DictionaryImport::Failure>(read))
        return ImportFailure::noResult;
    QByteArray data = std::get<QByteArray>(std::move(read));
    if (data.size() > DictionaryImport::maxBytes)
        return ImportFailure::tooLarge;
    return data;
}

} // namespace tovik
