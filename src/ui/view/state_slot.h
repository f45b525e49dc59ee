#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "ui/time/animation.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace slot_detail {
QString nextSlotName();
void animateWrite(const Animation& animation, const std::function<void()>& change);
} // namespace slot_detail

// The key suffix a type names its slot with: one per type, so two slots of a view never meet.
template <typename T>
const QString& slotName()
{
    static const QString name = slot_detail::nextSlotName();
    return name;
}

// A view's own state, named by its type instead of a string, kept by identity for as long as
// the view is in the tree (as WithState). The type is the slot's name and its value, made with
// T{} the first time:
//
//     struct MenuState { bool open = false; bool tooltipDone = false; };
//     return Lazy([](const LayoutContext& ctx) {
//         const StateSlot<MenuState> state(ctx);
//         ... state->open ... state.binding(&MenuState::open) ...
//     });
//
// A handle kept by a callback that outlives the view (a pop-up's dismissal, a timer) reads
// T{} and writes nothing once the view has gone, so it never touches a runtime that went.
template <typename T>
class StateSlot {
public:
    explicit StateSlot(const LayoutContext& ctx)
        : m_runtime(&ctx.runtime())
    {
        auto& held = ctx.runtime().state<std::shared_ptr<T>>(ctx.identity() + slotName<T>(), nullptr);
        if (!held) {
            held = std::make_shared<T>();
            m_fresh = true;
        }
        m_value = held;
    }

    bool alive() const { return !m_value.expired(); }
    // Whether the slot was made by this handle: the view has just come, and what it starts
    // with (a connection, a timer) is set up now, once, with quietly().
    bool fresh() const { return m_fresh; }
    // The value now (T{} once the view has gone).
    const T& operator*() const
    {
        static const T gone{};
        const std::shared_ptr<T> v = m_value.lock();
        return v ? *v : gone;
    }
    const T* operator->() const { return &**this; }
    // The value itself, for a part that changes by its own means (an editor's handle a child
    // drives); null once the view has gone. Inside the view's body it is always there.
    T* get() const { return m_value.lock().get(); }

    // Changes the value and builds the view again; the change may be a no-op.
    void update(const std::function<void(T&)>& change) const
    {
        if (const std::shared_ptr<T> v = m_value.lock()) {
            change(*v);
            m_runtime->invalidate();
        }
    }
    // Changes the value without building the view again: for what is read only by the next
    // event or the next rebuild someone else asks for (a tooltip marked seen while it closes).
    void quietly(const std::function<void(T&)>& change) const
    {
        if (const std::shared_ptr<T> v = m_value.lock())
            change(*v);
    }
    // The same, with what the change moves animating under the curve.
    void update(const Animation& animation, const std::function<void(T&)>& change) const
    {
        if (alive())
            slot_detail::animateWrite(animation, [&] { update(change); });
    }

    // A two-way handle on one field: a write that changes it builds the view again.
    template <typename M>
    Binding<M> binding(M T::*field) const
    {
        const StateSlot self = *this;
        return {[self, field] { return (*self).*field; },
                [self, field](const M& v) {
                    if constexpr (requires { v == v; }) {
                        if ((*self).*field == v)
                            return;
                    }
                    self.update([&](T& t) { t.*field = v; });
                }};
    }

private:
    Runtime* m_runtime;
    std::weak_ptr<T> m_value;
    bool m_fresh = false;
};

// Runs a change so that what it changes animates under the curve, in every view it rebuilds:
// a slot written, a binding set, a model announcing its change to a host watching it.
// The runtime stays inside the kit: event handlers call this instead of keeping one.
inline void withAnimation(const Animation& animation, const std::function<void()>& change)
{
    slot_detail::animateWrite(animation, change);
}

// A binding whose writes animate under the curve (a hover flag that fades a highlight in).
template <typename T>
Binding<T> animated(Binding<T> binding, const Animation& animation)
{
    auto set = std::move(binding.set);
    return {std::move(binding.get), [set = std::move(set), animation](const T& v) {
                slot_detail::animateWrite(animation, [&] { set(v); });
            }};
}

// An action that runs under the curve (a row's toggle whose model change should fade).
inline std::function<void()> animated(std::function<void()> action, const Animation& animation)
{
    if (!action)
        return {};
    return [action = std::move(action), animation] { slot_detail::animateWrite(animation, action); };
}

// What hosts use: the curve of the change being run now, if one is (nested changes: the innermost).
const Animation* ambientAnimation();

} // namespace tovik::ui
