#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tovik {

// Notices when the main thread stops answering: every half second it asks the main
// event loop to answer, and once a question has waited `limit`, calls `onHang` (on the
// watchdog's own thread) with the seconds waited. One call per hang; it re-arms once the
// main thread answers again. Questions start once the application object exists.
class HangWatchdog {
public:
    HangWatchdog(std::chrono::milliseconds limit, std::function<void(double seconds)> onHang);
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tovik
