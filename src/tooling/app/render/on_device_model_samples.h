#pragma once

#include "app/components/on_device_model_source.h"

namespace tovik::render {

// The on-device model as the renders show it: the default checkpoint absent, a third
// downloaded, failed on a broken download, or present; `folder`: read from a folder of the
// sample user's (with `refused`, one that lacked a file).
enum class ModelSample { absent, downloading, failed, present, folder, refused };
OnDeviceModelShown onDeviceModelSample(ModelSample sample);

} // namespace tovik::render
