#pragma once

#include <memory>

namespace tovik {
class DictationStore;
}

namespace tovik::render {

// The renders' fixed history: 54 dictations over seven days in a fresh in-memory store,
// the same on every call but for the clock. None when the store cannot be made.
std::shared_ptr<DictationStore> sampleStore();

} // namespace tovik::render
