#pragma once

#include <functional>

namespace tovik::MainThread {

// Runs fn on the main thread's event loop, after what is already queued there. Without
// an application object (command-line tools), fn runs at once on the calling thread.
void post(std::function<void()> fn);

bool isCurrent();

// The check behind "main thread only": in debug and test builds, ends the process with a
// message naming `where` when called on another thread while an application object exists;
// in release builds it does nothing.
void assertCurrent(const char* where);

} // namespace tovik::MainThread
