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
    fuzz::require(!safe.contains(QLatin1Char('/')) && !safe.contains(QLatin1Char('\\')) && !safe.contains(QChar(0)));

    QProcessEnvironment env;
    env.insert(QStringLiteral("TOVIK_DEFAULTS_SUITE"), name);
    env.insert(QStringLiteral("TOVIK_QA_AUDIO_DIR"), QStringLiteral("/tmp/qa"));
    if (const auto suite = QAHarness::suite(env)) {
        // The suite's one folder name under "qa/": never "." or "..", never two parts.
        const QString folder = QAHarness::fileSafe(*suite);
        fuzz::require(folder != QStringLiteral(".") && folder != QStringLiteral(".."));
        const QStringList parts = QAHarness::supportSubfolder(QStringLiteral("audio"), env).split(QLatin1Char('/'));
        fuzz::require(parts == QStringList({QStringLiteral("qa"), folder, QStringLiteral("audio")}));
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
