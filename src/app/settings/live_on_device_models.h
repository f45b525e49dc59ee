#pragma once

#include "app/components/on_device_model_source.h"
#include "core/export/data_exporter.h"

#include <memory>

namespace tovik {

// The program's on-device model for the settings and onboarding: hub::OnDeviceModels, with
// the desktop's folder dialog for a folder of the user's. Made on first use, it lasts as long
// as the process (so does the model it wraps); the window wiring hands it to the pages.
OnDeviceModelSource& programOnDeviceModels();
// The same over a folder question of the caller's (a test's answers it at once).
std::unique_ptr<OnDeviceModelSource> liveOnDeviceModels(hub::OnDeviceModels& models,
                                                        std::shared_ptr<DataExporter::FolderPanel> panel);

} // namespace tovik
