#include "app/insertion/inserter.h"
#include "app/insertion/waiter.h"
#include "platform/keys/key_poster.h"

namespace tovik {

namespace {
constexpr double releasePoll = 0.02;
} // namespace

const platform::KeyModifiers Inserter::everyModifier = platform::KeyModifiers(platform::KeyModifier::Shift)
    | platform::KeyModifier::Control | platform::KeyModifier::Alt | platform::KeyModifier::Super
    | platform::KeyModifier::RightAlt | platform::KeyModifier::RightSuper;

Task<bool> Inserter::modifiersReleased(platform::KeyModifiers keys, double limit)
{
    const Continuation<bool> done;
    releasing(done, keys, limit);
    return done.task();
}

MainTask Inserter::releasing(Continuation<bool> done, platform::KeyModifiers keys, double limit)
{
    const LifeToken life = m_alive;
    Waiter& waiter = m_services.waiter;
    const double began = waiter.uptime();
    while (m_services.keyboard.modifiers() & keys) {
        if (waiter.uptime() - began >= limit) {
            done.resume(false);
            co_return;
        }
        auto polling = onMain(waiter.after(releasePoll), life);
        co_await polling;
    }
    done.resume(true);
}

} // namespace tovik
