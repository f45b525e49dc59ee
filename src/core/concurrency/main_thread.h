#pragma once

#include <functional>

namespace tovik::MainThread {

// Runs fn on the main thread's event loop, after what is already queued there. Without
// an application object (command-line tools), fn runs at once on the calling thread.
void post(std::function<void()> fn);

bool isCurrent();

} // namespace tovik::MainThread
