#include "app/onboarding/key_test.h"

#include "app/onboarding/onboarding_model.h"
#include "core/concurrency/clock.h"
#include "platform/keys/trigger_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tovik {

KeyTest::KeyTest() = default;

KeyTest::~KeyTest()
{
    stop();
}

void KeyTest::start(const std::optional<OnboardingController>& controller, TriggerKey key, std::function<void()> onTap,
                    bool windowKeys)
{
    stop();
    trigger = key;
    m_onTap = std::move(onTap);
    m_watching = true;
    if (controller && controller->watchKeys) {
        controller->watchKeys([this, life = LifeToken(m_life)](const KeyMonitor::KeyEvent& event) {
            if (life.expired())
                return;
            if (event.kind == KeyMonitor::KeyEvent::Kind::triggerDown)
                press(true);
            else if (event.kind == KeyMonitor::KeyEvent::Kind::triggerUp)
                press(false);
        });
        // Stopping must clear the very hook set here, whatever happens to the screen.
        m_release = [watch = controller->watchKeys] { watch({}); };
    }
    m_windowKeys = windowKeys;
    if (QCoreApplication* app = QCoreApplication::instance(); app && windowKeys)
        app->installEventFilter(this);
}

void KeyTest::stop()
{
    if (m_release)
        std::exchange(m_release, {})();
    if (m_watching && m_windowKeys)
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    m_watching = false;
    m_tapCheck.invalidate();
}

bool KeyTest::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && platform::TriggerKeys::isTriggerKey(rawValue(trigger), key->nativeVirtualKey()))
            press(event->type() == QEvent::KeyPress);
    }
    return QObject::eventFilter(watched, event); // never swallows a key
}

void KeyTest::press(bool isDown)
{
    if (isDown == m_down)
        return;
    m_down = isDown;
    const double now = Clock::current().uptime();
    if (isDown) {
        m_tapCheck.invalidate();
        m_downAt = now;
    } else if (m_downAt) {
        if (now - *m_downAt >= holdSeconds - 1e-9) {
            m_held = true;
        } else {
            m_tapCheck = MainTimer::once(tapCheckSeconds, [this, life = LifeToken(m_life)] {
                if (!life.expired() && !m_down && m_onTap)
                    m_onTap();
            });
        }
    }
    Q_EMIT changed();
}

} // namespace tovik
