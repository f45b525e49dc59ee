#pragma once

#include <memory>

namespace tovik {

// A weak hold on an owner's life: delayed work (a timer's call, a posted call, a
// coroutine's next step, a callback handed to another object) checks it and does
// nothing once the owner has gone.
using LifeToken = std::weak_ptr<const void>;

// The owner's side, a member of the object whose work it guards: it ends with the
// object, or earlier at end(), and hands out tokens.
class Life {
public:
    LifeToken token() const { return m_alive; }
    operator LifeToken() const { return m_alive; } // NOLINT: a Life reads as its token
    void end() { m_alive.reset(); }

private:
    std::shared_ptr<const void> m_alive = std::make_shared<char>(0);
};

} // namespace tovik
