#pragma once

#include "core/model_hub/hub_download.h"
#include "core/model_hub/whisper_models.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tovik::hub {

// The on-device engine's model, as the settings and onboarding show it: which checkpoint is
// chosen, whether it is on this computer (in the hub's cache or a folder the user chose), and
// the download under way. Main thread only; the download runs on a worker and reports here.
class OnDeviceModels final : public QObject {
    Q_OBJECT
public:
    enum class State { absent, downloading, present, failed };

    static OnDeviceModels& shared();

    // The chosen checkpoint (the setting "onDeviceModel", else the default for the
    // on-device language).
    WhisperCheckpoint chosen() const;
    void choose(const QString& repo);
    // A folder the user chose that holds a checkpoint's files (offline machines); none: the cache.
    std::optional<QString> userFolder() const;
    // Throws WhisperError-like HubError(damaged) when the folder lacks a file.
    void chooseFolder(const std::optional<QString>& folder);

    State state() const;
    // The folder to load the chosen model from, when it is present.
    std::optional<QString> modelFolder() const;
    DownloadProgress progress() const;
    // The last failure's sentence, while the state is failed.
    QString failure() const;

    // Starts (or resumes) the chosen checkpoint's download; nothing when present or under way.
    void startDownload();
    void cancelDownload();

Q_SIGNALS:
    void changed();

private:
    OnDeviceModels();
    struct Impl;
    Impl* m_impl;
};

} // namespace tovik::hub
