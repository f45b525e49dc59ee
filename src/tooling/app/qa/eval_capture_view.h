#pragma once

#include "ui/view/view.h"

namespace tovik {

class EvalCaptureModel;

// The test-recording window's content: the prompt, then either the hint and the steps
// (waiting) or what was heard and the two texts to correct (captured). 560 points wide.
ui::View EvalCaptureView(EvalCaptureModel& model);

} // namespace tovik
