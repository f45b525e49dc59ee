#include "app/settings/live_on_device_models.h"

#include "app/settings/export_folder_panel.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_task.h"
#include "core/error_text.h"
#include "core/log/log.h"

#include <QDir>

namespace tovik {

namespace {

class LiveOnDeviceModels final : public OnDeviceModelSource {
public:
    LiveOnDeviceModels(hub::OnDeviceModels& models, std::shared_ptr<DataExporter::FolderPanel> panel)
        : m_models(models)
        , m_panel(std::move(panel))
    {
        connect(&m_models, &hub::OnDeviceModels::changed, this, &OnDeviceModelSource::changed);
    }

    OnDeviceModelShown shown() const override
    {
        return {.chosen = m_models.chosen(),
                .state = m_models.state(),
                .progress = m_models.progress(),
                .failure = m_models.failure(),
                .userFolder = m_models.userFolder(),
                .folderFailure = m_folderFailure};
    }

    void choose(const QString& repo) override { m_models.choose(repo); }

    void pickFolder() override
    {
        if (m_picking)
            return;
        m_picking = true;
        const DataExporter::FolderPanel::Request request{
            .title = QStringLiteral("Use a folder for the speech model"),
            .message = QStringLiteral("A folder that holds the model's files, as the model hub has them"),
            .prompt = QStringLiteral("Use Folder"),
            .startFolder = m_models.userFolder().value_or(QDir::homePath()),
        };
        onMain<std::optional<QString>>(m_panel->chooseFolder(request),
                                       [this, life = m_life.token()](const Task<std::optional<QString>>& done) {
                                           if (life.expired())
                                               return;
                                           m_picking = false;
                                           try {
                                               if (const std::optional<QString> folder = done.await())
                                                   use(folder);
                                           } catch (...) {
                                               refused(errorText(std::current_exception()));
                                           }
                                       });
    }

    void useHubCopy() override { use(std::nullopt); }

    void startDownload() override { m_models.startDownload(); }
    void cancelDownload() override { m_models.cancelDownload(); }

private:
    void use(const std::optional<QString>& folder)
    {
        try {
            m_models.chooseFolder(folder);
            m_folderFailure.reset();
            Q_EMIT changed();
        } catch (...) {
            refused(errorText(std::current_exception()));
        }
    }

    void refused(const QString& why)
    {
        Log::error(QStringLiteral("On-device model: the folder was not taken: ") + why);
        m_folderFailure = why;
        Q_EMIT changed();
    }

    hub::OnDeviceModels& m_models;
    std::shared_ptr<DataExporter::FolderPanel> m_panel;
    std::optional<QString> m_folderFailure;
    bool m_picking = false;
    Life m_life;
};

} // namespace

std::unique_ptr<OnDeviceModelSource> liveOnDeviceModels(hub::OnDeviceModels& models,
                                                        std::shared_ptr<DataExporter::FolderPanel> panel)
{
    return std::make_unique<LiveOnDeviceModels>(models, std::move(panel));
}

OnDeviceModelSource& programOnDeviceModels()
{
    // As long as the process, as the model it wraps.
    static OnDeviceModelSource* source =
        liveOnDeviceModels(hub::OnDeviceModels::shared(), std::make_shared<ExportFolderPanel>()).release();
    return *source;
}

} // namespace tovik
