#include "core/model_hub/on_device_models.h"

#include "core/concurrency/life.h"
#include "core/concurrency/main_task.h"
#include "core/concurrency/main_thread.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/model_hub/hub_cache.h"
#include "core/model_hub/model_location.h"
#include "core/settings/tovik_settings.h"

#include <QDir>

namespace tovik::hub {

namespace {

QString incompleteFolderSentence(const QString& folder, const QStringList& missing)
{
    if (missing.size() == 1)
        return QStringLiteral("The folder %1 does not hold a whole model: %2 is missing.").arg(folder, missing.front());
    return QStringLiteral("The folder %1 does not hold a whole model: %2 are missing.")
        .arg(folder, missing.join(QStringLiteral(", ")));
}

} // namespace

struct OnDeviceModels::Impl {
    Life life;
    // The download under way (its repository; empty when none) and how far it got. A
    // cancelled download lets go at once; its worker may still be ending, and whatever it
    // reports then is for a run that is over (runs are numbered).
    QString downloading;
    quint64 run = 0;
    CancelToken cancel;
    DownloadProgress progress;
    // The repository whose last download failed, with the sentence.
    QString failedRepo;
    QString failure;

    void stop()
    {
        if (downloading.isEmpty())
            return;
        cancel.cancel(); // its partial file stays for a later resume
        downloading.clear();
        ++run;
    }
};

OnDeviceModels& OnDeviceModels::shared()
{
    static OnDeviceModels* models = new OnDeviceModels; // lives as long as the process
    return *models;
}

OnDeviceModels::OnDeviceModels()
    : m_impl(new Impl)
{
    // First of the connections: whoever hears the change and asks for the model finds it anew.
    connect(this, &OnDeviceModels::changed, this, [] { noteOnDeviceModelsChanged(); });
    TovikSettings::observe(this, [this] { Q_EMIT changed(); }, TovikSettings::onDeviceModel,
                           TovikSettings::onDeviceModelFolder, TovikSettings::localLanguage);
}

WhisperCheckpoint OnDeviceModels::chosen() const
{
    if (const auto repo = TovikSettings::onDeviceModel()) {
        if (const auto checkpoint = whisperCheckpoint(*repo))
            return *checkpoint;
    }
    return defaultCheckpoint(onDeviceLanguage());
}

void OnDeviceModels::choose(const QString& repo)
{
    MainThread::assertCurrent("OnDeviceModels::choose");
    if (!whisperCheckpoint(repo)) {
        Log::error(QStringLiteral("On-device model: not one of the offered checkpoints: ") + repo);
        return;
    }
    if (chosen().repo != repo) {
        m_impl->stop();
        m_impl->progress = {};
    }
    TovikSettings::setOnDeviceModel(repo); // announced by the settings' observer
}

std::optional<QString> OnDeviceModels::userFolder() const
{
    return TovikSettings::onDeviceModelFolder();
}

void OnDeviceModels::chooseFolder(const std::optional<QString>& folder)
{
    MainThread::assertCurrent("OnDeviceModels::chooseFolder");
    if (folder) {
        if (!QDir::isAbsolutePath(*folder))
            throw HubError(HubError::Kind::damaged, QStringLiteral("The folder %1 is not a full path.").arg(*folder));
        const QStringList missing = missingModelFiles(*folder);
        if (!missing.isEmpty())
            throw HubError(HubError::Kind::damaged, incompleteFolderSentence(*folder, missing));
    }
    TovikSettings::setOnDeviceModelFolder(folder ? std::optional(QDir::cleanPath(*folder)) : std::nullopt);
}

OnDeviceModels::State OnDeviceModels::state() const
{
    if (!m_impl->downloading.isEmpty())
        return State::downloading;
    if (modelFolder())
        return State::present;
    if (!m_impl->failedRepo.isEmpty() && m_impl->failedRepo == chosen().repo)
        return State::failed;
    return State::absent;
}

std::optional<QString> OnDeviceModels::modelFolder() const
{
    return lookUpOnDeviceModel(onDeviceLanguage()).folder;
}

DownloadProgress OnDeviceModels::progress() const
{
    return m_impl->progress;
}

QString OnDeviceModels::failure() const
{
    return state() == State::failed ? m_impl->failure : QString();
}

void OnDeviceModels::startDownload()
{
    MainThread::assertCurrent("OnDeviceModels::startDownload");
    if (!m_impl->downloading.isEmpty() || modelFolder())
        return;
    const WhisperCheckpoint checkpoint = chosen();
    HubDownloadRequest request;
    request.repo = checkpoint.repo;
    request.files = whisperFiles();
    request.cacheRoot = cacheRoot();
    request.endpoint = endpoint();

    m_impl->downloading = checkpoint.repo;
    const quint64 run = ++m_impl->run;
    m_impl->cancel = CancelToken();
    // The catalogue's size stands in until the hub has given every file's.
    m_impl->progress = DownloadProgress{0, checkpoint.downloadBytes, {}};
    m_impl->failedRepo.clear();
    m_impl->failure.clear();
    Log::info(QStringLiteral("On-device model: downloading ") + checkpoint.repo + QStringLiteral(" into ") + request.cacheRoot);
    Q_EMIT changed();

    const LifeToken life = m_impl->life;
    const auto report = [this, life, run](const DownloadProgress& progress) {
        MainThread::post([this, life, run, progress] {
            if (life.expired() || run != m_impl->run)
                return;
            m_impl->progress = progress;
            Q_EMIT changed();
        });
    };
    const Task<QString> task = Task<QString>::run(
        [request, cancel = m_impl->cancel, report] { return download(request, cancel, report); });
    onMain<QString>(task, [this, life, run, repo = checkpoint.repo](const Task<QString>& done) {
        if (life.expired())
            return;
        const bool current = run == m_impl->run;
        try {
            const QString folder = done.await();
            Log::info(QStringLiteral("On-device model: ") + repo + QStringLiteral(" is ready in ") + folder);
            // A folder of the user's that no longer holds a model would hide the one just fetched.
            if (const auto mine = userFolder(); current && mine && !missingModelFiles(*mine).isEmpty()) {
                Log::info(QStringLiteral("On-device model: the folder ") + *mine
                          + QStringLiteral(" lacks files; the downloaded model is used instead"));
                TovikSettings::setOnDeviceModelFolder(std::nullopt);
            }
        } catch (const HubError& error) {
            if (error.kind() == HubError::Kind::cancelled) {
                Log::info(QStringLiteral("On-device model: the download of ") + repo + QStringLiteral(" was cancelled"));
            } else {
                Log::error(QStringLiteral("On-device model: the download of ") + repo + QStringLiteral(" failed: ")
                           + error.description());
                if (current) {
                    m_impl->failedRepo = repo;
                    m_impl->failure = error.description();
                }
            }
        } catch (...) {
            const QString text = QStringLiteral("The model could not be downloaded: ") + errorText(std::current_exception());
            Log::error(QStringLiteral("On-device model: the download of ") + repo + QStringLiteral(" failed: ") + text);
            if (current) {
                m_impl->failedRepo = repo;
                m_impl->failure = text;
            }
        }
        if (!current)
            return;
        m_impl->downloading.clear();
        Q_EMIT changed();
    });
}

void OnDeviceModels::cancelDownload()
{
    MainThread::assertCurrent("OnDeviceModels::cancelDownload");
    if (m_impl->downloading.isEmpty())
        return;
    m_impl->stop();
    Q_EMIT changed();
}

} // namespace tovik::hub
