#include "ui/interact/controls.h"
#include "ui/view/lazy.h"

namespace tovik::ui {

const EnvironmentKey<ButtonStyleBody>& buttonStyleKey()
{
    static const EnvironmentKey<ButtonStyleBody> key;
    return key;
}

View Button(std::function<void()> action, View label)
{
    return WithState<bool>(false, [action = std::move(action), label = std::move(label)](Binding<bool> pressed) {
        return EnvironmentReader([action, label, pressed](const Environment& env) {
            const ButtonStyleBody& style = env.get(buttonStyleKey());
            const ButtonConfiguration configuration{label, pressed()};
            return (style ? style(configuration) : label)
                .onPressingChanged([pressed](bool p) { pressed.set(p); })
                .onTapGesture(action)
                .accessibilityAddTraits(Trait::Button);
        });
    });
}

} // namespace tovik::ui
