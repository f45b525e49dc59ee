#include "ui/view/state_slot.h"

#include <atomic>

namespace tovik::ui {

namespace {
thread_local const Animation* t_ambient = nullptr;
} // namespace

namespace slot_detail {

QString nextSlotName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("#slot") + QString::number(next++);
}

void animateWrite(const Animation& animation, const std::function<void()>& change)
{
    const Animation* outer = std::exchange(t_ambient, &animation);
    // Restored however the change ends: a handler that throws leaves no curve behind.
    struct Restore {
        const Animation* outer;
        ~Restore() { t_ambient = outer; }
    } restore{outer};
    change();
}

} // namespace slot_detail

const Animation* ambientAnimation()
{
    return t_ambient;
}

} // namespace tovik::ui
