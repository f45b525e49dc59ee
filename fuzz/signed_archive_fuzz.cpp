// An update download: the zip reader (its directory, one entry read into memory), the
// signed-archive check and the unpacker, all on the same bytes. Whatever the archive
// claims, nothing is written outside the folder it is unpacked into, and no more than
// the bound asked for.
#include "fuzz_support.h"

#include "core/error.h"
#include "core/update/signed_archive.h"
#include "core/update/update_keys.h"
#include "core/update/zip_extractor.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr std::int64_t bound = 1 << 20;

// The bytes under folder, links counted by their text, without following any link.
std::int64_t bytesUnder(const QString& folder)
{
    std::int64_t total = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink())
            total += info.symLinkTarget().size();
        else if (info.isFile())
            total += info.size();
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    fuzz::usePrivateHome();
    QTemporaryDir scratch;
    const QString archive = scratch.filePath(QStringLiteral("Tovik-2.zip"));
    {
        QFile file(archive);
        fuzz::require(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    try {
        for (const QString& name : AppUpdate::zipEntryNames(archive)) {
            fuzz::require(!name.startsWith(QLatin1Char('/')) && !name.split(QLatin1Char('/')).contains(QStringLiteral("..")));
            if (const auto entry = AppUpdate::readZipEntry(archive, name, bound))
                fuzz::require(entry->size() <= bound);
        }
    } catch (const Error&) {
    }

    const AppUpdate::Keys keys{QByteArray(32, '\x11'), QByteArray(32, '\x22')};
    try {
        (void)AppUpdate::checkArchive(archive, QStringLiteral("com.kelm.tovik"), 2, 1, keys, true);
    } catch (const Error&) {
    }

    const QString into = scratch.filePath(QStringLiteral("unpacked"));
    try {
        AppUpdate::extractZip(archive, into, bound);
    } catch (const Error&) {
    }
    // Only the archive and the unpacking folder are in the scratch folder.
    const QStringList top = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : top)
        fuzz::require(name == QStringLiteral("Tovik-2.zip") || name == QStringLiteral("unpacked"));
    if (QFileInfo::exists(into))
        fuzz::require(bytesUnder(into) <= bound);
    return 0;
}
