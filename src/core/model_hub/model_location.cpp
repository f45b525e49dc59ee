#include "core/model_hub/model_location.h"

#include "core/brand/brand.h"
#include "core/brand/user_folders.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/model_hub/hub_cache.h"
#include "core/model_hub/whisper_models.h"
#include "core/settings/tovik_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <mutex>
#include <utility>

namespace tovik::hub {

namespace {

ModelLookup inFolder(const QString& folder, const QString& namedBy)
{
    if (!QDir::isAbsolutePath(folder))
        return {std::nullopt, QStringLiteral("%1 names a folder that is not an absolute path: %2").arg(namedBy, folder)};
    const QStringList missing = missingModelFiles(folder);
    if (!missing.isEmpty())
        return {std::nullopt, QStringLiteral("the folder %1 (from %2) lacks %3")
                                  .arg(folder, namedBy, missing.join(QStringLiteral(", ")))};
    return {QDir::cleanPath(folder), {}};
}

ModelLookup inCache(const QString& repo, const QString& namedBy)
{
    if (!isValidRepo(repo))
        return {std::nullopt, QStringLiteral("%1 is neither an absolute folder nor a model name: %2").arg(namedBy, repo)};
    if (auto snapshot = cachedSnapshot(cacheRoot(), repo, whisperFiles()))
        return {std::move(snapshot), {}};
    // The setting's checkpoint not downloaded yet is the ordinary state of a new user.
    if (namedBy.isEmpty())
        return {};
    return {std::nullopt, QStringLiteral("%1 names %2, which is not in the hub's cache %3").arg(namedBy, repo, cacheRoot())};
}

} // namespace

QString onDeviceLanguage(const std::optional<QString>& stored, const QLocale& system)
{
    if (stored && !stored->isEmpty())
        return *stored;
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QStringLiteral("en-US");
    return system.name().replace(u'_', u'-');
}

QString onDeviceLanguage()
{
    return onDeviceLanguage(TovikSettings::localLanguage(), QLocale::system());
}

QStringList missingModelFiles(const QString& folder)
{
    QStringList missing;
    for (const QString& file : whisperFiles()) {
        if (!QFileInfo(folder + u'/' + file).isFile())
            missing.append(file);
    }
    return missing;
}

ModelLookup lookUpOnDeviceModel(const QString& localLanguage)
{
    const QString variable = QStringLiteral("TOVIK_ON_DEVICE_MODEL");
    if (const QString named = qEnvironmentVariable("TOVIK_ON_DEVICE_MODEL").trimmed(); !named.isEmpty())
        return named.startsWith(u'/') ? inFolder(named, variable) : inCache(named, variable);
    if (const auto folder = TovikSettings::onDeviceModelFolder(); folder && !folder->isEmpty())
        return inFolder(*folder, QStringLiteral("the setting \"onDeviceModelFolder\""));
    if (const auto repo = TovikSettings::onDeviceModel(); repo && whisperCheckpoint(*repo))
        return inCache(*repo, {});
    return inCache(defaultCheckpoint(localLanguage).repo, {});
}

QString convertedModelsFolder()
{
    return UserFolders::cacheHome() + u'/' + Brand::name() + QStringLiteral("/whisper");
}

std::optional<whisper::ModelFolder> locateOnDeviceModel(const QString& localLanguage)
{
    const ModelLookup found = lookUpOnDeviceModel(localLanguage);
    {
        static std::mutex mutex;
        static QString logged;
        std::lock_guard lock(mutex);
        if (found.problem != std::exchange(logged, found.problem) && !found.problem.isEmpty())
            Log::info(QStringLiteral("On-device model: none used: ") + found.problem);
    }
    if (!found.folder)
        return std::nullopt;
    whisper::ModelFolder folder;
    folder.path = *found.folder;
    folder.convertedFolder = convertedModelsFolder();
    return folder;
}

namespace {

// What a look-up read, but for the files themselves.
struct LookupInputs {
    QString language;
    QString variable;
    std::optional<QString> folderSetting;
    std::optional<QString> modelSetting;
    QString cacheRoot;
    QString convertedFolder;

    bool operator==(const LookupInputs&) const = default;

    static LookupInputs now(const QString& localLanguage)
    {
        return {localLanguage,
                qEnvironmentVariable("TOVIK_ON_DEVICE_MODEL"),
                TovikSettings::onDeviceModelFolder(),
                TovikSettings::onDeviceModel(),
                hub::cacheRoot(),
                convertedModelsFolder()};
    }
};

struct KnownModel {
    std::mutex mutex;
    std::optional<LookupInputs> inputs;
    std::optional<whisper::ModelFolder> folder;
    double lookedAt = 0;
};

KnownModel& known()
{
    static KnownModel model;
    return model;
}

} // namespace

std::optional<whisper::ModelFolder> knownOnDeviceModel(const QString& localLanguage)
{
    KnownModel& model = known();
    LookupInputs inputs = LookupInputs::now(localLanguage);
    const double now = Clock::current().uptime();
    std::lock_guard lock(model.mutex);
    if (model.inputs != inputs || now < model.lookedAt || now >= model.lookedAt + recheckSeconds) {
        model.folder = locateOnDeviceModel(localLanguage);
        model.inputs = std::move(inputs);
        model.lookedAt = now;
    }
    return model.folder;
}

void noteOnDeviceModelsChanged()
{
    KnownModel& model = known();
    std::lock_guard lock(model.mutex);
    model.inputs.reset();
}

} // namespace tovik::hub
