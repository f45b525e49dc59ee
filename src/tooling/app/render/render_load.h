#pragma once

namespace tovik {
class MainModel;
}

namespace tovik::render {

// Waits for the model's first load: drawing before it ends would draw an empty window.
// Over a long history it takes seconds, so the wait is bounded by `boundMs`.
void waitForLoad(MainModel& model, long long boundMs = 120000);

} // namespace tovik::render
