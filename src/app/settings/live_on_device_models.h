#pragma once

#include "app/components/on_device_model_source.h"

namespace tovik {

// The program's on-device model for the settings and onboarding: hub::OnDeviceModels, with
// the desktop's folder dialog for a folder of the user's. Made on first use, it lasts as long
// as the process (so does the model it wraps); the window wiring hands it to the pages.
OnDeviceModelSource& programOnDeviceModels();

} // namespace tovik
