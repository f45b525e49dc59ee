#pragma once

#include "ui/view/view.h"

namespace tovik {

class OnDeviceModelSource;

// General's "On-device speech": the chosen model, whether it is on this computer (with the
// download under way, its bar and its Cancel), and a folder of the user's in place of the
// hub's copy. It follows the model's changes; a render's scenario may pin what it shows.
// No source and nothing pinned: the section is left out.
ui::View OnDeviceSpeechSection(OnDeviceModelSource* source);

} // namespace tovik
