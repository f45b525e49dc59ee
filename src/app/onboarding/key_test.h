#pragma once

#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"
#include "core/settings/setting_enums.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tovik {

struct OnboardingController;

// The shortcut screen's test of the dictation key: follows the key through the key tap
// (while the test runs the key starts no dictation) and through the window's own key
// events, and tells a hold (0.25 s or more) from a tap. Main thread only.
class KeyTest final : public QObject {
    Q_OBJECT
public:
    static constexpr double holdSeconds = 0.25;
    static constexpr double tapCheckSeconds = 0.45;

    KeyTest();
    ~KeyTest() override;

    bool down() const { return m_down; }
    bool held() const { return m_held; }
    TriggerKey trigger = TriggerKey::fn;

    // Starts watching; `controller` may be none (renders, tests): then only the window's
    // own key events count. Without `windowKeys` they never do: where the key comes only
    // through the desktop's binding, a press in this window proves nothing of the others.
    void start(const std::optional<OnboardingController>& controller, TriggerKey key, std::function<void()> onTap,
               bool windowKeys = true);
    // Ends watching and hands the key back to dictation.
    void stop();
    bool isWatching() const { return m_watching; }

    // One report of the key's state, from either source; repeats are ignored.
    void press(bool isDown);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_down = false;
    bool m_held = false;
    bool m_watching = false;
    bool m_windowKeys = true;
    std::optional<double> m_downAt;
    std::function<void()> m_onTap;
    std::function<void()> m_release; // gives the key back to the pipeline
    MainTimer m_tapCheck;
    Life m_life;
};

} // namespace tovik
