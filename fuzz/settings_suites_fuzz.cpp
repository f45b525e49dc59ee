// The settings suite named in the environment (TOVIK_DEFAULTS_SUITE) of a QA run: its
// file name, its support subfolder and its settings domain never lead out of their folders.
#include "fuzz_support.h"

#include "core/brand/qa_harness.h"
#include "core/pipeline/audio_archive.h"
#include "core/settings/defaults_store.h"

#include <QFileInfo>
#include <QProcessEnvironment>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    fuzz::usePrivateHome();
    const QString name = QString::fromUtf8(fuzz::bytes(data, size));

    const QString safe = QAHarness::fileSafe(name);
    fuzz::require(!safe.contains(QLatin1Char('/')) && !safe.contains(QChar(0)));
    fuzz::require(safe != QStringLiteral(".") && safe != QStringLiteral(".."));

    QProcessEnvironment env;
    env.insert(QStringLiteral("TOVIK_DEFAULTS_SUITE"), name);
    env.insert(QStringLiteral("TOVIK_QA_AUDIO_DIR"), QStringLiteral("/tmp/qa"));
    if (const auto suite = QAHarness::suite(env)) {
        const QString sub = QAHarness::supportSubfolder(QStringLiteral("audio"), env);
        fuzz::require(!sub.split(QLatin1Char('/')).contains(QStringLiteral("..")));
    }

    // A suite is a settings domain of its own; the name the store accepts is a file of
    // the settings folder. (The domain itself is not opened: domains last the process.)
    if (DefaultsStore::acceptsName(name)) {
        const QString folder = QDir::cleanPath(QStringLiteral("/settings"));
        const QString file = QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".json"));
        fuzz::require(QFileInfo(file).path() == folder);
    }
    return 0;
}
