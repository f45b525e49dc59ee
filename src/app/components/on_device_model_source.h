#pragma once

#include "core/model_hub/hub_download.h"
#include "core/model_hub/on_device_models.h"
#include "core/model_hub/whisper_models.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tovik {

// What the on-device model's rows show at one moment: a copy, so that a render pins one
// and a row is built from one reading.
struct OnDeviceModelShown {
    using State = hub::OnDeviceModels::State;
    hub::WhisperCheckpoint chosen;
    State state = State::absent;
    hub::DownloadProgress progress;
    QString failure;                       // the download's, while failed
    std::optional<QString> userFolder;     // the user's own folder; none: the hub's copy
    std::optional<QString> folderFailure;  // why the last folder chosen was refused
};

// The on-device model as the settings and onboarding reach it: the program's wraps
// hub::OnDeviceModels, a test's is a fake. Main thread only; changed() after every change.
class OnDeviceModelSource : public QObject {
    Q_OBJECT
public:
    ~OnDeviceModelSource() override = default;

    virtual OnDeviceModelShown shown() const = 0;
    virtual void choose(const QString& repo) = 0;
    // Asks for a folder holding the model's files and uses it; a folder lacking one is
    // refused and says why (folderFailure).
    virtual void pickFolder() = 0;
    // Back to the hub's copy (downloaded, or to download).
    virtual void useHubCopy() = 0;
    // Starts, or resumes after a cancel or a failure.
    virtual void startDownload() = 0;
    virtual void cancelDownload() = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tovik
