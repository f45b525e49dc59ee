#include "ui/interact/controls.h"
#include "ui/interact/focus.h"
#include "ui/view/lazy.h"
#include "ui/view/local_state.h"

namespace tovik::ui {

const EnvironmentKey<ButtonStyleBody>& buttonStyleKey()
{
    static const EnvironmentKey<ButtonStyleBody> key;
    return key;
}

const EnvironmentKey<bool>& buttonStyleShowsPressKey()
{
    static const EnvironmentKey<bool> key(true);
    return key;
}

const EnvironmentKey<bool>& menuItemsKey()
{
    static const EnvironmentKey<bool> key(false);
    return key;
}

namespace {
// What a button keeps between passes; the style sees it with the environment's enabled flag.
struct Interaction {
    bool pressed = false;
    bool hovered = false;
    bool operator==(const Interaction&) const = default;
};
} // namespace

View Button(std::function<void()> action, View label)
{
    // A press or a hover changes how the button draws, not its size: it lays out and draws
    // the button alone (a style whose size follows them takes the whole pass instead). A press
    // that comes in a turn of its own, before its release, then costs no layout of the window.
    return WithLocalState<Interaction>({}, [action = std::move(action), label = std::move(label)](Binding<Interaction> state) {
        return Lazy([action, label, state](const LayoutContext& ctx) {
            const Environment& env = ctx.env();
            const ButtonStyleBody& style = env.get(buttonStyleKey());
            const Interaction now = state();
            View shown = label;
            if (style) {
                // A keyboard user whose arrows moved onto a member of a group (a card, a segment)
                // sees what the pointer over it shows; a menu's rows are lit by the menu's focus,
                // and a button alone shows its ring.
                const bool focused = env.get(inFocusGroupKey()) && !env.get(menuItemsKey()) && holdsKeyboardFocus(ctx);
                const ButtonConfiguration configuration{label, now.pressed, now.hovered || focused, env.isEnabled};
                // Hover is followed only for a style to draw: a bare label leaves hover to its own views.
                shown = style(configuration).onHover([state](bool inside) {
                    Interaction next = state();
                    next.hovered = inside;
                    state.set(next);
                });
            }
            // A look that shows no press (a bare label, a style that says so) is not drawn again for one.
            const bool showsPress = style && env.get(buttonStyleShowsPressKey());
            View button = shown
                .onPressingChanged([state, showsPress](bool p) {
                    if (!showsPress)
                        return;
                    Interaction next = state();
                    next.pressed = p;
                    state.set(next);
                })
                // What the action changes may be anything the window shows, announced or not:
                // a tap takes the whole pass, as a press did before it was drawn alone. Asked
                // first: the action may close what holds the runtime.
                .onTapGesture([action, rt = &ctx.runtime()] {
                    rt->invalidate();
                    if (action)
                        action();
                })
                .accessibilityAddTraits(Trait::Button);
            if (env.get(menuItemsKey()))
                button = button.accessibilityRole(AccessibilityRole::MenuItem);
            return button.focusable(true, action);
        });
    });
}

} // namespace tovik::ui
